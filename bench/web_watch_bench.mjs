// The winnability watch in the browser build (headless Chromium, a phone-sized page): the
// game is played by draws from the stock, each one a new position for the watch to search in
// 2 ms slices of the page's frames; the page's frame work is read from the game's own frame
// statistics, with the watch on and then switched off in the settings. Also whether the page
// stops asking for frames once every search is over.
// Usage: node bench/web_watch_bench.mjs URL   (serve the site as bench/web_bench.sh does)
import { createRequire } from "node:module";

const require = createRequire(new URL("../tests/web/package.json", import.meta.url));
process.env.CORVELLA_WEB_URL = process.argv[2] || process.env.CORVELLA_WEB_URL || "http://127.0.0.1:8765/";
const { launch, openGame } = await import("../tests/web/harness.mjs");
require("playwright-core");

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] ?? 0;
};

// The frame work of the frames run since the last call.
async function newCosts(game, seen) {
  const stats = await game.frameStats();
  const fresh = Math.min(stats.costs.length, stats.frames - seen.frames);
  seen.frames = stats.frames;
  return { costs: stats.costs.slice(stats.costs.length - fresh), sleeping: stats.sleeping };
}

async function playDraws(game, draws) {
  const seen = { frames: (await game.frameStats()).frames };
  const costs = [];
  const verdicts = {};
  for (let i = 0; i < draws; i++) {
    const state = await game.state();
    const stock = state.piles.stock;
    const point = stock.length ? await game.cardPoint(stock[stock.length - 1]) : await game.nodePoint("BtnResetBackCards");
    await game.tap(point);
    await game.settle(1200);
    costs.push(...(await newCosts(game, seen)).costs);
    const after = await game.state();
    verdicts[after.watch.verdict] = (verdicts[after.watch.verdict] || 0) + 1;
  }
  return { costs, verdicts };
}

const report = (what, costs) =>
  console.log(`${what}: frame work median ${percentile(costs, 0.5).toFixed(2)} ms, p95 ${percentile(costs, 0.95).toFixed(2)} ms, ` +
              `p99 ${percentile(costs, 0.99).toFixed(2)} ms, max ${Math.max(...costs).toFixed(2)} ms over ${costs.length} frames`);

const browser = await launch();
const game = await openGame(browser);
await game.waitFor((s) => s.status === "Playing", "the deal", 30000);
await game.settle(3000);
const on = await playDraws(game, 12);
report("watch on ", on.costs);
console.log("  verdicts after each draw:", JSON.stringify(on.verdicts));
// Idle once the searches are over: the page pauses its frames.
await game.settle(4000);
const idle = await game.frameStats();
console.log(`  after 4 s still: sleeping ${idle.sleeping}`);

// Off in the settings: the same play without the watch.
await game.tap(await game.nodePoint("Bottom/BtnSetting"));
await game.settle(800);
await game.tap(await game.buttonPoint("SettingPanel", 15));
await game.settle(300);
await game.tap(await game.buttonPoint("SettingPanel", 0));
await game.settle(800);
console.log("  watch setting now:", (await game.state()).settings.WatchWinnable);
const off = await playDraws(game, 12);
report("watch off", off.costs);
await game.close();
await browser.close();
