// The browser build's budgets on a phone-sized page in headless Chromium (no throttling):
//   - bytes on the wire for a first visit (a fresh profile, the server's stored encodings),
//   - the first frame and the first dealt frame after navigation,
//   - the work of each animation frame while the cards are dealt.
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
console.log(`the very first frame (makes every texture): median ${ms(percentile(firstCosts, 0.5))}`);
