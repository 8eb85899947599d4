// The browser build's budgets on a phone-sized page in headless Chromium (no throttling):
//   - bytes on the wire for a first visit (a fresh profile, the server's stored encodings),
//   - the first frame and the first dealt frame after navigation,
//   - the work of each animation frame while the cards are dealt, with the textures each
//     frame had to make (the first frame makes them all ahead, so the deal's make none).
// Usage: node bench/web_bench.mjs URL   (bench/web_bench.sh builds, serves and runs it)
import { createRequire } from "node:module";

const require = createRequire(new URL("../tests/web/package.json", import.meta.url));
const { chromium } = require("playwright-core");

const url = process.argv[2] || "http://127.0.0.1:8765/";
const runs = Number(process.env.RUNS || 5);

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
};
const ms = (value) => value.toFixed(1) + " ms";

const browser = await chromium.launch({
  executablePath: process.env.CORVELLA_CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
});
const firstFrames = [], dealtFrames = [], costs = [], firstCosts = [];
// Every frame after the first as {run, index, ms, drawMs, sprites, texts, makingMs}; the first
// frame's own drawing and its warm-up as [sprites, texts, ms].
const frames = [], firstMade = [], warmUps = [];
let wire = null;
for (let run = 0; run < runs; run++) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  const sizes = new Map();
  const names = new Map();
  cdp.on("Network.requestWillBeSent", (e) => names.set(e.requestId, new URL(e.request.url).pathname));
  cdp.on("Network.loadingFinished", (e) => sizes.set(e.requestId, e.encodedDataLength));
  await page.goto(url);
  await page.waitForFunction(() => {
    const stats = JSON.parse(Module.ccall("corvella_frame_stats", "string", [], []));
    return stats.firstDealtMs > 0 && performance.now() > stats.firstDealtMs + 2500; // the deal's flight is over
  }, null, { timeout: 30000, polling: 100 });
  const stats = await page.evaluate(() => JSON.parse(Module.ccall("corvella_frame_stats", "string", [], [])));
  firstFrames.push(stats.firstFrameMs);
  dealtFrames.push(stats.firstDealtMs);
  firstCosts.push(stats.costs[0]);
  costs.push(...stats.costs.slice(1));
  stats.costs.forEach((cost, index) => {
    if (index === 0) return;
    const [sprites, texts, makingMs] = stats.made[index];
    frames.push({ run, index, ms: cost, drawMs: stats.drawMs[index], sprites, texts, makingMs });
  });
  firstMade.push(stats.made[0]);
  warmUps.push(stats.warmUp);
  if (!wire) {
    wire = {};
    for (const [id, bytes] of sizes) wire[names.get(id) || id] = (wire[names.get(id) || id] || 0) + bytes;
  }
  await context.close();
}
await browser.close();

const total = Object.values(wire).reduce((a, b) => a + b, 0);
console.log("first visit, bytes on the wire (headers included):");
for (const [name, bytes] of Object.entries(wire).sort((a, b) => b[1] - a[1])) {
  console.log("  " + name.padEnd(28) + String(bytes).padStart(10));
}
console.log("  " + "total".padEnd(28) + String(total).padStart(10) + "  (" + (total / 1048576).toFixed(2) + " MiB; budget 3 MB)");
console.log(`first frame after navigation:  median ${ms(percentile(firstFrames, 0.5))}, worst ${ms(Math.max(...firstFrames))} (${runs} runs)`);
console.log(`first dealt frame:             median ${ms(percentile(dealtFrames, 0.5))}, worst ${ms(Math.max(...dealtFrames))} (budget 1500 ms)`);
console.log(`frame work during the deal:    median ${ms(percentile(costs, 0.5))}, p95 ${ms(percentile(costs, 0.95))}, ` +
            `p99 ${ms(percentile(costs, 0.99))}, max ${ms(Math.max(...costs))} over ${costs.length} frames (budget 4 ms)`);
const [warmSprites, warmTexts] = warmUps[0];
console.log(`the very first frame:          median ${ms(percentile(firstCosts, 0.5))}, of it making textures ahead ` +
            `(${warmSprites} sprites + ${warmTexts} texts) median ${ms(percentile(warmUps.map((w) => w[2]), 0.5))}; ` +
            `its drawing made ${Math.max(...firstMade.map(([s, t]) => s + t))} more`);
// Where the slow frames' time goes: textures made in the frame, or everything else.
const making = frames.filter((f) => f.sprites + f.texts > 0);
const still = frames.filter((f) => f.sprites + f.texts === 0).map((f) => f.ms);
console.log(`frames that made textures:     ${making.length} of ${frames.length}, ` +
            `${making.reduce((a, f) => a + f.sprites, 0)} sprites + ${making.reduce((a, f) => a + f.texts, 0)} texts` +
            (making.length ? `, making took median ${ms(percentile(making.map((f) => f.makingMs), 0.5))}, max ${ms(Math.max(...making.map((f) => f.makingMs)))}` : ""));
if (still.length) {
  console.log(`frames that made none:         p99 ${ms(percentile(still, 0.99))}, max ${ms(Math.max(...still))}`);
}
console.log("slowest frames (run/frame: work, of it drawing, sprites + texts made, of it making them):");
for (const f of [...frames].sort((a, b) => b.ms - a.ms).slice(0, 8)) {
  console.log(`  ${f.run}/${String(f.index).padEnd(4)} ${ms(f.ms).padStart(9)} ${ms(f.drawMs).padStart(9)}  ${f.sprites} + ${f.texts}  ${ms(f.makingMs)}`);
}
