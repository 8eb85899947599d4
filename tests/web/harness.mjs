// Drives the browser build in headless Chromium as a phone: a touch screen, a high pixel
// ratio, and touches sent as the browser's own touch events at the page points the game
// reports for its cards and buttons (a double tap is dispatched inside the page instead).
// The page is served by corvella-dealserver --site; CORVELLA_WEB_URL names it
// (tools/web/test.sh starts the server and sets it).
import { chromium } from "playwright-core";

export const Url = process.env.CORVELLA_WEB_URL || "http://127.0.0.1:8765/";
export const Portrait = { width: 390, height: 844 };
export const Landscape = { width: 844, height: 390 };

export async function launch() {
  return chromium.launch({
    executablePath: process.env.CORVELLA_CHROMIUM || "/usr/bin/chromium",
    // No GPU here: WebGL runs on SwiftShader.
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=user-gesture-required"],
  });
}

// Watches the page from before its first script: Content-Security-Policy violations, and
// the sound the program makes (every audio processing node SDL makes, how often the browser
// asked it for samples and how many of those held any sound).
function watchPage() {
  window.corvellaViolations = [];
  document.addEventListener("securitypolicyviolation", (e) => {
    window.corvellaViolations.push(e.violatedDirective + " " + e.blockedURI);
  });
  const audio = (window.corvellaAudio = { nodes: 0, calls: 0, audible: 0 });
  const make = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = make.apply(this, args);
    audio.nodes += 1;
    // SDL sets its handler as a property; the page's own listener calls it and then looks
    // at what it wrote.
    let handler = null;
    Object.defineProperty(node, "onaudioprocess", { get: () => handler, set: (fn) => { handler = fn; } });
    node.addEventListener("audioprocess", (e) => {
      if (!handler) return;
      handler.call(node, e);
      audio.calls += 1;
      const samples = e.outputBuffer.getChannelData(0);
      if (samples.some((v) => Math.abs(v) > 1e-4)) audio.audible += 1;
    });
    return node;
  };
}

// A phone-shaped page with the game loaded and its first frame drawn. Every console error,
// uncaught exception and policy violation fails the test when the game is closed, unless
// the test said it expects it (game.allow).
// `safeArea` ({top, right, bottom, left} in CSS pixels) emulates a phone's notch and home
// indicator. `prepare(context)` runs before the page loads (routes, say); `locale` is the
// browser's language ("zh-CN").
export async function openGame(browser, viewport = Portrait, { safeArea, prepare, locale } = {}) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true, locale });
  await context.addInitScript(watchPage);
  if (prepare) await prepare(context);
  const page = await context.newPage();
  const game = new Game(context, page);
  if (safeArea) await game.setSafeArea(safeArea);
  page.on("console", (message) => game.console.push({ type: message.type(), text: message.text() }));
  page.on("pageerror", (error) => game.console.push({ type: "pageerror", text: error.message }));
  await game.load();
  return game;
}

export class Game {
  constructor(context, page) {
    this.context = context;
    this.page = page;
    this.console = [];
    // SDL 2's browser audio is a ScriptProcessorNode, which Chromium calls deprecated once.
    this.allowed = [/ScriptProcessorNode is deprecated/];
  }

  // Console lines matching `pattern` are expected by the test (a page gone offline, say).
  allow(pattern) { this.allowed.push(pattern); }

  // What went wrong in the page: console errors and warnings, uncaught exceptions and
  // policy violations the test did not expect.
  async problems() {
    const violations = await this.page.evaluate(() => window.corvellaViolations || []).catch(() => []);
    return this.console
      .filter((line) => line.type === "error" || line.type === "warning" || line.type === "pageerror")
      .map((line) => line.type + ": " + line.text)
      .concat(violations.map((v) => "policy violation: " + v))
      .filter((text) => !this.allowed.some((pattern) => pattern.test(text)));
  }

  async load(reload = false) {
    if (reload) await this.page.reload();
    else await this.page.goto(Url);
    await this.page.waitForFunction(() => window.corvellaReadyAt !== undefined, null, { timeout: 30000 });
    this.touch = await this.context.newCDPSession(this.page);
  }

  async setSafeArea(insets) {
    const cdp = this.touch || (await this.context.newCDPSession(this.page));
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets });
  }

  query(name, ...args) {
    return this.page.evaluate(([fn, rest]) => {
      const types = rest.map((value) => (typeof value === "number" ? "number" : "string"));
      return JSON.parse(Module.ccall(fn, "string", types, rest));
    }, [name, args]);
  }
  state() { return this.query("corvella_state"); }
  cardPoint(card) { return this.query("corvella_card_point", card); }
  pilePoint(pile) { return this.query("corvella_pile_point", pile); }
  nodePoint(path) { return this.query("corvella_node_point", path); }
  nodeRect(path) { return this.query("corvella_node_rect", path); }
  buttonPoint(panel, index) { return this.query("corvella_button_point", panel, index); }
  frameStats() { return this.query("corvella_frame_stats"); }

  // Lets the game run a while (its tweens, the deal) in the page's own animation frames.
  settle(ms = 800) { return this.page.waitForTimeout(ms); }

  async waitFor(predicate, what, timeoutMs = 10000) {
    const end = Date.now() + timeoutMs;
    let last;
    while (Date.now() < end) {
      last = await this.state();
      if (predicate(last)) return last;
      await this.page.waitForTimeout(50);
    }
    throw new Error("timed out waiting for " + what + "; last state: " + JSON.stringify(last?.piles));
  }

  async touchAt(type, point) {
    await this.touch.send("Input.dispatchTouchEvent", {
      type, touchPoints: type === "touchEnd" ? [] : [{ x: point.x, y: point.y, id: 1 }],
    });
  }

  async tap(point) {
    if (!point) throw new Error("nothing to tap");
    await this.touchAt("touchStart", point);
    await this.page.waitForTimeout(40);
    await this.touchAt("touchEnd", point);
  }

  // Two quick taps at one point, all four touch events dispatched on the canvas inside the
  // page in one go: however loaded the machine, no frame and no round trip to the browser
  // can come between them. (The browser's input path is what tap and drag use; here the
  // page's own listeners get the same touch events, as the browser would hand them over.)
  async doubleTap(point) {
    if (!point) throw new Error("nothing to tap");
    await this.page.evaluate(({ x, y }) => {
      const canvas = document.getElementById("canvas");
      const send = (type, identifier) => {
        const touch = new Touch({ identifier, target: canvas, clientX: x, clientY: y, pageX: x, pageY: y,
                                  screenX: x, screenY: y });
        const down = type === "touchstart" ? [touch] : [];
        canvas.dispatchEvent(new TouchEvent(type, { touches: down, targetTouches: down, changedTouches: [touch],
                                                    bubbles: true, cancelable: true }));
      };
      send("touchstart", 1);
      send("touchend", 1);
      send("touchstart", 2);
      send("touchend", 2);
    }, point);
  }

  // A finger pressing, moving in steps over several frames, and lifting at the target.
  async drag(from, to, steps = 10) {
    await this.touchAt("touchStart", from);
    await this.page.waitForTimeout(50);
    for (let i = 1; i <= steps; i++) {
      const t = i / steps;
      await this.touchAt("touchMove", { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
      await this.page.waitForTimeout(20);
    }
    await this.page.waitForTimeout(50);
    await this.touchAt("touchEnd", to);
  }

  // Closes the page; fails when anything went wrong in it.
  async close() {
    const problems = await this.problems();
    await this.context.close();
    if (problems.length) throw new Error("the page reported:\n  " + problems.join("\n  "));
  }
}

// Face-up run bases and targets of the table: the first legal move of a card (from the
// waste or a face-up column card) onto a column, or null.
const Ranks = "A23456789TJQK";
const rank = (card) => Ranks.indexOf(card[0]) + 1;
const red = (card) => card[1] === "H" || card[1] === "D";

export function findColumnMove(piles) {
  const sources = [];
  if (piles.waste.length) sources.push({ card: piles.waste[piles.waste.length - 1], from: "waste" });
  piles.columns.forEach((column, c) => {
    column.forEach((entry, i) => {
      // A King already at the bottom of a column has nowhere better to go.
      if (entry.up && !(i === 0 && entry.card[0] === "K")) sources.push({ card: entry.card, from: c });
    });
  });
  for (const source of sources) {
    for (let c = 0; c < 7; c++) {
      if (c === source.from) continue;
      const column = piles.columns[c];
      const top = column[column.length - 1];
      const fits = top ? top.up && rank(top.card) === rank(source.card) + 1 && red(top.card) !== red(source.card)
                       : source.card[0] === "K";
      if (fits) return { card: source.card, to: c };
    }
  }
  return null;
}

export function tops(piles) {
  const cards = piles.columns.filter((c) => c.length && c[c.length - 1].up).map((c) => c[c.length - 1].card);
  if (piles.waste.length) cards.push(piles.waste[piles.waste.length - 1]);
  return cards;
}
