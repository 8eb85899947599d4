// The browser build's budgets on a phone-sized page (390×844 at pixel ratio 3) in headless
// Chromium:
//   - bytes on the wire for a first visit (a fresh profile, the server's stored encodings), and
//     how many of them come before the first frame (all but the page's later packages),
//   - start-up: navigation to the first frame and to a dealt, playable table (the deal has
//     landed, status Playing), unthrottled, with the CPU slowed 4× on fast 4G, and on slow 4G,
//   - the work of each animation frame while the cards are dealt and dragged (p99, max), and
//     apart from it the still frames between that only make textures ahead,
//   - main-thread tasks over 50 ms after the first frame through a scripted session: the
//     deal, drags, every dialog opened twice, a rotation and a new game.
// Usage: node bench/web_bench.mjs URL   (bench/web_bench.sh builds, serves and runs it)
//   RUNS=N start-ups per profile (default 5), SESSIONS=N scripted sessions per CPU (default 2;
//   0 leaves the sessions out, for iterating on start-up).
import { createRequire } from "node:module";

import { Game, Landscape, Portrait, findColumnMove } from "../tests/web/harness.mjs";

const require = createRequire(new URL("../tests/web/package.json", import.meta.url));
const { chromium } = require("playwright-core");

const url = process.argv[2] || "http://127.0.0.1:8765/";
const runs = Number(process.env.RUNS || 5);
const sessions = Number(process.env.SESSIONS || 2);

// Chrome DevTools' presets: Fast 4G and Slow 4G (round trip, bytes per second).
const Fast4G = { latency: 165, downloadThroughput: (9e6 * 0.9) / 8, uploadThroughput: (1.5e6 * 0.9) / 8 };
const Slow4G = { latency: 562.5, downloadThroughput: (1.6e6 * 0.9) / 8, uploadThroughput: (750e3 * 0.9) / 8 };
const Profiles = [
  { name: "unthrottled", cpu: 1, net: null },
  { name: "CPU 4× slower, fast 4G", cpu: 4, net: Fast4G },
  { name: "slow 4G", cpu: 1, net: Slow4G },
  { name: "CPU 4× slower, slow 4G", cpu: 4, net: Slow4G },
];

const percentile = (values, p) => {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
};
const ms = (value) => value.toFixed(1) + " ms";
const stats = (page) => page.evaluate(() => JSON.parse(Module.ccall("corvella_frame_stats", "string", [], [])));

// Long main-thread tasks as the page's own observer sees them (start, duration in ms).
function watchLongTasks() {
  window.corvellaLongTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.corvellaLongTasks.push({ start: entry.startTime, ms: entry.duration });
  }).observe({ type: "longtask", buffered: true });
}

const browser = await chromium.launch({
  executablePath: process.env.CORVELLA_CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
});

async function openPage(profile) {
  const context = await browser.newContext({ viewport: Portrait, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await context.addInitScript(watchLongTasks);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  if (profile.net) await cdp.send("Network.emulateNetworkConditions", { offline: false, ...profile.net });
  if (profile.cpu > 1) await cdp.send("Emulation.setCPUThrottlingRate", { rate: profile.cpu });
  return { context, page, cdp };
}

// ---- Start-up ------------------------------------------------------------------------------
let wire = null;
const startUps = [];
for (const profile of process.env.SKIP_STARTUP ? [Profiles[0]] : Profiles) {
  const first = [], playable = [];
  for (let run = 0; run < runs; run++) {
    const { context, page, cdp } = await openPage(profile);
    const sizes = new Map(), names = new Map();
    cdp.on("Network.requestWillBeSent", (e) => names.set(e.requestId, new URL(e.request.url).pathname));
    cdp.on("Network.loadingFinished", (e) => sizes.set(e.requestId, e.encodedDataLength));
    await page.goto(url);
    await page.waitForFunction(() => window.corvellaReadyAt !== undefined, null, { timeout: 60000 });
    await page.waitForFunction(() => JSON.parse(Module.ccall("corvella_frame_stats", "string", [], [])).playableMs > 0,
                               null, { timeout: 60000, polling: 100 });
    const s = await stats(page);
    first.push(s.firstFrameMs);
    playable.push(s.playableMs);
    if (!wire && !profile.net) {
      await page.evaluate(() => navigator.serviceWorker.ready); // its install fetches count too
      await page.waitForTimeout(1000);
      wire = {};
      for (const [id, bytes] of sizes) wire[names.get(id) || id] = (wire[names.get(id) || id] || 0) + bytes;
    }
    await context.close();
  }
  startUps.push({ profile: profile.name, first, playable });
}

const total = Object.values(wire).reduce((a, b) => a + b, 0);
console.log("first visit, bytes on the wire (headers included):");
for (const [name, bytes] of Object.entries(wire).sort((a, b) => b[1] - a[1])) {
  console.log("  " + name.padEnd(28) + String(bytes).padStart(10));
}
console.log("  " + "total".padEnd(28) + String(total).padStart(10) + "  (" + (total / 1e6).toFixed(2) + " MB; budget 3 MB)");
// The later packages load after the first frame; everything else comes before it.
const later = Object.entries(wire).filter(([name]) => /corvella-(later|cjk)\.data$/.test(name)).reduce((a, [, b]) => a + b, 0);
console.log("  " + "before the first frame".padEnd(28) + String(total - later).padStart(10) + "  (" + ((total - later) / 1e6).toFixed(2) + " MB)");
console.log(`start-up, ms after navigation (median / worst of ${runs}); budgets: playable 1500 unthrottled, 3000 at 4× CPU on fast 4G`);
for (const s of startUps) {
  console.log(`  ${s.profile.padEnd(26)} first frame ${ms(percentile(s.first, 0.5))} / ${ms(Math.max(...s.first))}, ` +
              `dealt and playable ${ms(percentile(s.playable, 0.5))} / ${ms(Math.max(...s.playable))}`);
}

// ---- A scripted session ----------------------------------------------------------------------
// Deal, drags, every dialog opened twice, a rotation, a new game; long tasks after the first
// frame, and the frame work while the cards are dealt and dragged.
async function session(cpu) {
  const { context, page } = await openPage({ cpu, net: null });
  const game = new Game(context, page);
  await page.goto(url);
  await page.waitForFunction(() => window.corvellaReadyAt !== undefined, null, { timeout: 60000 });
  game.touch = await context.newCDPSession(page);
  const back = () => page.evaluate(() => Module._corvella_back());
  let state = await game.waitFor((s) => s.status === "Playing", "the first deal", 30000);
  await page.waitForFunction(() => JSON.parse(Module.ccall("corvella_frame_stats", "string", [], [])).playableMs > 0,
                             null, { timeout: 30000, polling: 100 });
  await game.settle(500);
  const marks = [];
  const mark = async (name) => marks.push({ name, at: await page.evaluate(() => performance.now()) });

  // Drags: cards to columns where the deal allows, else the stock drawn and a card dragged home.
  await mark("drags");
  for (let i = 0; i < 4; i++) {
    state = await game.state();
    const move = findColumnMove(state.piles);
    if (move) {
      await game.drag(await game.cardPoint(move.card), await game.pilePoint(move.to));
    } else if (state.piles.stock.length) {
      await game.tap(await game.cardPoint(state.piles.stock[state.piles.stock.length - 1]));
      await game.settle(300);
      const drawn = (await game.state()).piles.waste.slice(-1)[0];
      if (drawn) await game.drag(await game.cardPoint(drawn), { x: Portrait.width / 2, y: Portrait.height / 2 });
    }
    await game.settle(500);
  }
  const afterDrags = await stats(page);
  // Every frame so far that showed a picture, but the first (which makes what it shows,
  // under the loading indicator); the frame record holds the last 600. The frames between
  // that only made textures ahead, while nothing moved, are counted apart.
  const from = afterDrags.frames > afterDrags.costs.length ? 0 : 1;
  const dealAndDrags = afterDrags.costs.filter((cost, i) => i >= from && afterDrags.drew[i]);
  const ahead = afterDrags.costs.filter((cost, i) => i >= from && !afterDrags.drew[i]);

  // Every dialog, twice: its button on the table (the back key closes it).
  await mark("dialogs");
  for (let round = 0; round < 2; round++) {
    for (const button of ["Bottom/BtnStart", "Bottom/BtnSetting", "Bottom/BtnStatic", "Bottom/BtnDaily"]) {
      const base = (await game.state()).panels.length;
      await game.tap(await game.nodePoint(button));
      await game.waitFor((s) => s.panels.length > base || s.calendar, button + "'s dialog");
      await game.settle(800);
      await back();
      await game.waitFor((s) => s.panels.length === base && !s.calendar, button + "'s dialog closed");
      await game.settle(500);
    }
    await back(); // on the table: the quit question
    await game.waitFor((s) => s.panels.includes("QuitPanel"), "the quit dialog");
    await game.settle(800);
    await back();
    await game.waitFor((s) => !s.panels.includes("QuitPanel"), "the quit dialog closed");
    await game.settle(500);
  }

  await mark("rotation");
  await page.setViewportSize(Landscape);
  await game.settle(1200);
  await page.setViewportSize(Portrait);
  await game.settle(1200);

  await mark("new game");
  await game.tap(await game.nodePoint("Bottom/BtnStart"));
  await game.waitFor((s) => s.panels.includes("NewGamePanel"), "the new-game dialog");
  await game.settle(800);
  await game.tap(await game.buttonPoint("NewGamePanel", 1));
  await game.waitFor((s) => !s.panels.includes("NewGamePanel") && s.status === "Playing", "the new deal", 20000);
  await game.settle(2000);

  const end = await stats(page);
  const tasks = await page.evaluate(() => window.corvellaLongTasks);
  await context.close();
  const phaseOf = (at) => [...marks].reverse().find((m) => m.at <= at)?.name || "start-up";
  const after = tasks.filter((t) => t.start >= end.firstFrameMs).map((t) => ({ ...t, phase: phaseOf(t.start) }));
  return { dealAndDrags, ahead, tasks: after, firstFrameMs: end.firstFrameMs };
}

for (const cpu of sessions > 0 ? [1, 4] : []) {
  const tasks = [], costs = [], ahead = [];
  for (let i = 0; i < sessions; i++) {
    const s = await session(cpu);
    tasks.push(...s.tasks);
    costs.push(...s.dealAndDrags);
    ahead.push(...s.ahead);
  }
  const budget = cpu === 1 ? 50 : 120;
  console.log(`scripted session, CPU ${cpu === 1 ? "unthrottled" : cpu + "× slower"} (${sessions} sessions):`);
  console.log(`  frame work during the deal and the drags: median ${ms(percentile(costs, 0.5))}, p99 ${ms(percentile(costs, 0.99))}, ` +
              `max ${ms(Math.max(...costs))} over ${costs.length} frames (budget p99 4 ms unthrottled)`);
  if (ahead.length) {
    console.log(`  still frames between them that only made textures ahead: median ${ms(percentile(ahead, 0.5))}, ` +
                `p99 ${ms(percentile(ahead, 0.99))}, max ${ms(Math.max(...ahead))} over ${ahead.length} frames`);
  }
  const longest = tasks.length ? Math.max(...tasks.map((t) => t.ms)) : 0;
  console.log(`  main-thread tasks over 50 ms after the first frame: ${tasks.length}, longest ${ms(longest)} (budget: none over ${budget} ms)`);
  const byPhase = {};
  for (const t of tasks) (byPhase[t.phase] ||= []).push(t.ms);
  for (const [phase, list] of Object.entries(byPhase)) {
    console.log(`    ${phase.padEnd(10)} ${list.length} tasks: ${list.map((v) => v.toFixed(0)).join(", ")} ms`);
  }
}
await browser.close();
