// The browser build played by touch on a phone-sized page, against the local server that
// serves the page, the deal store and the time probe.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { Landscape, Portrait, findColumnMove, launch, openGame, tops } from "./harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const screenshots = process.env.CORVELLA_WEB_SCREENSHOTS || path.join(here, "..", "..", "docs", "screenshots");

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const last = (list) => list[list.length - 1];

// Draws from the stock (turning the waste back when it runs out) until `wanted` holds.
async function drawUntil(game, wanted, what) {
  for (let i = 0; i < 60; i++) {
    const state = await game.state();
    if (wanted(state)) return state;
    const point = state.piles.stock.length ? await game.cardPoint(last(state.piles.stock))
                                           : await game.nodePoint("BtnResetBackCards");
    await game.tap(point);
    await game.settle(350);
  }
  throw new Error("no " + what + " after going through the stock");
}

// The mean colour of a patch of the table below the columns' first cards, as drawn.
async function tableColour(game) {
  const shot = await game.page.screenshot({ clip: { x: 20, y: 560, width: 120, height: 60 }, scale: "css" });
  return game.page.evaluate(async (png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const draw = canvas.getContext("2d");
    draw.drawImage(image, 0, 0);
    const { data } = draw.getImageData(0, 0, image.width, image.height);
    const sum = [0, 0, 0];
    for (let at = 0; at < data.length; at += 4) for (let c = 0; c < 3; c++) sum[c] += data[at + c];
    return sum.map((value) => Math.round(value / (data.length / 4)));
  }, shot.toString("base64"));
}

async function canvasShape(game) {
  return game.page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const box = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, cssWidth: box.width, cssHeight: box.height,
             scrollable: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth };
  });
}

describe("a phone's browser", () => {
  test("the page loads, fills the screen at the device's pixel ratio and deals the first game", async () => {
    const game = await openGame(browser);
    try {
      const state = await game.waitFor((s) => s.status === "Playing" && s.piles.columns.every((c, i) => c.length === i + 1),
                                       "the first deal");
      assert.equal(state.piles.stock.length, 24);
      assert.ok(state.piles.columns.every((c) => last(c).up && c.slice(0, -1).every((e) => !e.up)));
      assert.ok(state.piles.foundations.every((f) => f.length === 0));
      assert.deepEqual(await canvasShape(game), { width: Portrait.width * 3, height: Portrait.height * 3,
                                                  cssWidth: Portrait.width, cssHeight: Portrait.height, scrollable: false });
      const loading = await game.page.$eval("#loading", (e) => e.classList.contains("gone"));
      assert.ok(loading, "the loading indicator is gone");
      // A start that works says nothing (no line of the program's log reaches the console),
      // and it asks for nothing its files do not hold.
      const lines = game.console.map((line) => line.text);
      assert.deepEqual(lines.filter((text) => /^\[(info|warning|error)\] /.test(text)), []);
      assert.deepEqual(lines.filter((text) => text.includes("missing")), []);
      await game.settle(1500); // the deal's flight ends before the picture
      fs.mkdirSync(screenshots, { recursive: true });
      await game.page.screenshot({ path: path.join(screenshots, "web-portrait.png"), scale: "css" });
    } finally {
      await game.close();
    }
  });

  test("touch plays: a tap on the stock draws, a drag moves a card to a column, a double tap collects", async () => {
    const game = await openGame(browser);
    try {
      let state = await game.waitFor((s) => s.status === "Playing", "the first deal");
      await game.settle(1500);

      // A tap on the stock turns exactly its top card onto the waste.
      state = await game.state();
      const drawn = last(state.piles.stock);
      await game.tap(await game.cardPoint(drawn));
      state = await game.waitFor((s) => last(s.piles.waste) === drawn, "the drawn card on the waste");
      assert.equal(state.piles.stock.length, 23);
      assert.equal(state.piles.waste.length, 1);
      await game.settle(400);

      // A drag lays a card (with whatever lies on it) on another column.
      state = await drawUntil(game, (s) => findColumnMove(s.piles) !== null, "move to a column");
      const move = findColumnMove(state.piles);
      await game.drag(await game.cardPoint(move.card), await game.pilePoint(move.to));
      state = await game.waitFor((s) => s.piles.columns[move.to].some((e) => e.card === move.card),
                                 move.card + " on column " + move.to);
      await game.settle(600);

      // Two taps on the empty table send every card that fits to the foundations.
      state = await drawUntil(game, (s) => tops(s.piles).some((c) => c[0] === "A"), "ace on top of a pile");
      const ace = tops(state.piles).find((c) => c[0] === "A");
      await game.doubleTap({ x: Portrait.width / 2, y: Portrait.height * 0.62 });
      state = await game.waitFor((s) => s.piles.foundations.some((f) => f.includes(ace)), ace + " collected");
      assert.ok(!tops(state.piles).includes(ace));
    } finally {
      await game.close();
    }
  });

  test("sound starts at the first touch: the audio output opens and plays the draw", async () => {
    const game = await openGame(browser);
    try {
      const state = await game.waitFor((s) => s.status === "Playing", "the first deal");
      await game.settle(1500);
      const silent = await game.page.evaluate(() => window.corvellaAudio);
      assert.equal(silent.nodes, 0, "no audio output before the player touches the page");
      await game.tap(await game.cardPoint(last(state.piles.stock)));
      await game.page.waitForFunction(() => window.corvellaAudio.audible > 0, null, { timeout: 10000 });
      const playing = await game.page.evaluate(() => ({ ...window.corvellaAudio, state: Module.SDL2.audioContext.state }));
      assert.equal(playing.nodes, 1, JSON.stringify(playing));
      assert.equal(playing.state, "running");
    } finally {
      await game.close();
    }
  });

  test("files that land after the first frame: until then a sound plays as nothing and a chosen photo shows the felt", async () => {
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    const game = await openGame(browser, Portrait, {
      prepare: (context) => context.route(/corvella-(later|cjk)\.data$/, async (route) => { await held; await route.continue(); }),
    });
    try {
      let state = await game.waitFor((s) => s.status === "Playing", "the first deal");
      await game.settle(1500);
      assert.ok((await game.frameStats()).waitingFiles > 0, "the later packages are held back");
      const felt = await tableColour(game);
      // A touch opens the sound, and the draw's sound is not there yet.
      await game.tap(await game.cardPoint(last(state.piles.stock)));
      await game.settle(500);
      // The velvet photo chosen in the picker: the table keeps the felt meanwhile.
      await game.tap(await game.nodePoint("Bottom/BtnSetting"));
      await game.waitFor((s) => s.panels.includes("SettingPanel"), "the settings");
      await game.settle(800);
      await game.tap(await game.buttonPoint("SettingPanel", 6));
      await game.waitFor((s) => s.panels.includes("BackgroundPanel"), "the background picker");
      await game.settle(800);
      await game.tap(await game.buttonPoint("BackgroundPanel", 4));
      await game.settle(500);
      const open = (s) => s.panels.includes("SettingPanel") || s.panels.includes("BackgroundPanel");
      for (let i = 0; i < 3 && open(await game.state()); i++) {
        await game.page.evaluate(() => Module._corvella_back());
        await game.settle(800);
      }
      state = await game.waitFor((s) => !open(s), "the dialogs closed");
      assert.deepEqual(await tableColour(game), felt);

      release();
      await game.page.waitForFunction(() => JSON.parse(Module.ccall("corvella_frame_stats", "string", [], [])).waitingFiles === 0,
                                      null, { timeout: 10000, polling: 100 });
      await game.settle(500);
      const photo = await tableColour(game);
      assert.ok(photo.some((value, i) => Math.abs(value - felt[i]) > 40), JSON.stringify({ felt, photo }));
      // Sounds play once they are there.
      const before = (await game.page.evaluate(() => window.corvellaAudio)).audible;
      state = await game.state();
      await game.tap(await game.cardPoint(last(state.piles.stock)));
      await game.page.waitForFunction((count) => window.corvellaAudio.audible > count, before, { timeout: 10000 });
    } finally {
      await game.close();
    }
  });

  test("the felt comes in while the program starts: the first frame waits for it, and a page without it still plays", async () => {
    const held = await openGame(browser, Portrait, {
      prepare: (context) => context.route(/corvella-table\.data$/, async (route) => {
        await new Promise((resolve) => setTimeout(resolve, 1500));
        await route.continue();
      }),
    });
    let felt;
    try {
      const [landed, started] = await held.page.evaluate(() => [
        performance.getEntriesByType("resource").find((entry) => entry.name.endsWith("corvella-table.data")).responseEnd,
        window.corvellaReadyAt]);
      assert.ok(landed < started, JSON.stringify({ landed, started }));
      // Looked up before it came, the felt was on its way, not missing.
      assert.deepEqual(held.console.map((line) => line.text).filter((text) => text.includes("missing")), []);
      await held.waitFor((s) => s.status === "Playing", "the first deal");
      felt = await tableColour(held);
    } finally {
      await held.close();
    }

    const without = await openGame(browser, Portrait, {
      prepare: (context) => context.route(/corvella-table\.data$/, (route) => route.abort()),
    });
    without.allow(/corvella-table\.data could not be loaded/);
    without.allow(/Failed to load resource/);
    try {
      await without.waitFor((s) => s.status === "Playing", "the first deal without the felt");
      const plain = await tableColour(without);
      assert.ok(plain.some((value, i) => Math.abs(value - felt[i]) > 20), JSON.stringify({ felt, plain }));
    } finally {
      await without.close();
    }
  });

  test("a page in Chinese starts with the Chinese fonts and draws its texts in them", async () => {
    const game = await openGame(browser, Portrait, { locale: "zh-CN" });
    try {
      await game.waitFor((s) => s.status === "Playing", "the first deal");
      await game.settle(500);
      // The table's Chinese labels open the fonts at the first frame: a font still on its
      // way would say so.
      const lines = game.console.map((line) => line.text);
      assert.deepEqual(lines.filter((text) => text.includes("fallback font")), []);
    } finally {
      await game.close();
    }
  });

  test("a still table asks for no animation frames; a touch wakes it and the drawn frame follows", async () => {
    const game = await openGame(browser);
    try {
      await game.waitFor((s) => s.status === "Playing", "the first deal");
      // The deal's last flights land (the clock waits for the first move), and the pictures
      // and dialogs made ahead in still frames are done.
      await game.page.waitForFunction(() => !JSON.parse(Module.ccall("corvella_frame_stats", "string", [], [])).ahead,
                                      null, { timeout: 30000, polling: 100 });
      await game.settle(1500);
      const still = await game.frameStats();
      assert.equal(still.sleeping, true, "asleep once nothing moves");
      await game.settle(2000);
      const later = await game.frameStats();
      assert.equal(later.frames, still.frames, "no animation frame ran on a still table");
      assert.equal(later.drawn, still.drawn);

      await game.tap(await game.nodePoint("BtnResetBackCards"));
      await game.waitFor((s) => s.piles.waste.length > 0, "a card drawn by the tap");
      const woken = await game.frameStats();
      assert.ok(woken.wakes > later.wakes && woken.drawn > later.drawn, JSON.stringify(woken));
      // The clock now runs: about one drawn frame a second once the card has landed.
      await game.settle(1500);
      const ticking = await game.frameStats();
      await game.settle(3000);
      const ticked = await game.frameStats();
      assert.ok(ticked.drawn - ticking.drawn >= 2 && ticked.drawn - ticking.drawn <= 4,
                `${ticked.drawn - ticking.drawn} frames drawn in 3 s of a running clock`);
    } finally {
      await game.close();
    }
  });

  test("turning the phone to landscape lays the table out again", async () => {
    const game = await openGame(browser);
    try {
      let state = await game.waitFor((s) => s.status === "Playing", "the first deal");
      await game.settle(1500);
      const stockCard = last(state.piles.stock);
      const portraitPoint = await game.cardPoint(stockCard);
      await game.page.setViewportSize(Landscape);
      await game.page.waitForFunction((w) => document.getElementById("canvas").width === w, Landscape.width * 3);
      await game.settle(1200);
      const shape = await canvasShape(game);
      assert.deepEqual([shape.width, shape.height, shape.scrollable], [Landscape.width * 3, Landscape.height * 3, false]);
      const landscapePoint = await game.cardPoint(stockCard);
      assert.ok(landscapePoint.x < Landscape.width && landscapePoint.y < Landscape.height, JSON.stringify(landscapePoint));
      assert.notDeepEqual(landscapePoint, portraitPoint);
      const relaid = await game.state();
      assert.deepEqual(relaid.piles, state.piles); // the same game, only laid out anew
      // The table still answers touch where it is now drawn.
      await game.tap(landscapePoint);
      await game.waitFor((s) => last(s.piles.waste) === stockCard, "a draw in landscape");
      await game.settle(600);
      fs.mkdirSync(screenshots, { recursive: true });
      await game.page.screenshot({ path: path.join(screenshots, "web-landscape.png"), scale: "css" });
    } finally {
      await game.close();
    }
  });

  test("a notch and a home indicator: the score line and the bottom buttons stay inside the safe area", async () => {
    // A phone's insets in each orientation: the notch above in portrait, at the side in
    // landscape; the home indicator below in both.
    const cases = [
      { name: "portrait", viewport: Portrait, insets: { top: 47, right: 0, bottom: 34, left: 0 } },
      { name: "landscape", viewport: Landscape, insets: { top: 0, right: 47, bottom: 21, left: 47 } },
    ];
    const labels = ["Top/ScoreLabel", "Top/ScoreText", "Top/TimeLabel", "Top/TimeText", "Top/StepLabel", "Top/StepText",
                    "Bottom/BtnSetting", "Bottom/BtnStatic", "Bottom/BtnDaily", "Bottom/BtnStart", "Bottom/BtnHint",
                    "Bottom/BtnUndo"];
    for (const c of cases) {
      const game = await openGame(browser, c.viewport, { safeArea: c.insets });
      try {
        const state = await game.waitFor((s) => s.status === "Playing", "the first deal in " + c.name);
        await game.settle(1500);
        const safe = { left: c.insets.left, top: c.insets.top, right: c.viewport.width - c.insets.right,
                       bottom: c.viewport.height - c.insets.bottom };
        for (const label of labels) {
          const box = await game.nodeRect(label);
          assert.ok(box, label);
          assert.ok(box.left >= safe.left - 0.5 && box.right <= safe.right + 0.5 && box.top >= safe.top - 0.5 &&
                    box.bottom <= safe.bottom + 0.5, `${c.name}: ${label} ${JSON.stringify(box)} outside ${JSON.stringify(safe)}`);
        }
        // The table still plays where it is drawn.
        const drawn = last(state.piles.stock);
        await game.tap(await game.cardPoint(drawn));
        await game.waitFor((s) => last(s.piles.waste) === drawn, "a draw in " + c.name);
        await game.settle(600);
        fs.mkdirSync(screenshots, { recursive: true });
        await game.page.screenshot({ path: path.join(screenshots, `web-safe-area-${c.name}.png`), scale: "css" });
      } finally {
        await game.close();
      }
    }
  });

  test("a reload resumes the same game from the browser's storage", async () => {
    const game = await openGame(browser);
    try {
      await game.waitFor((s) => s.status === "Playing", "the first deal");
      await game.settle(1500);
      let state = await game.state();
      await game.tap(await game.cardPoint(last(state.piles.stock)));
      await game.settle(600);
      const before = await game.state();
      const stored = await game.page.evaluate(() => Object.keys(localStorage));
      assert.ok(stored.length > 0 && stored.every((key) => key.startsWith("corvella:")), stored.join(", "));

      await game.load(true);
      const resumed = await game.waitFor((s) => s.status === "Playing" && s.piles.waste.length === before.piles.waste.length,
                                         "the resumed game");
      await game.settle(1000);
      state = await game.state();
      assert.deepEqual(state.piles, before.piles);
      assert.equal(resumed.game.CardRecordListString, before.game.CardRecordListString);
    } finally {
      await game.close();
    }
  });

  test("after the first visit the game starts offline, and the manifest makes it installable", async () => {
    const game = await openGame(browser);
    try {
      await game.waitFor((s) => s.status === "Playing", "the first deal");
      await game.page.evaluate(() => navigator.serviceWorker.ready);
      const manifest = await game.page.evaluate(async () => (await fetch("manifest.webmanifest")).json());
      assert.equal(manifest.display, "fullscreen");
      assert.ok(manifest.icons.some((icon) => icon.sizes === "512x512" && icon.type === "image/png"));
      assert.equal(manifest.id, "./");
      // Each picture the manifest names is there, at the size it gives.
      const pictures = manifest.icons.filter((icon) => icon.type === "image/png").concat(manifest.screenshots);
      assert.ok(manifest.screenshots.some((shot) => shot.form_factor === "narrow"));
      assert.ok(manifest.screenshots.some((shot) => shot.form_factor === "wide"));
      const sizes = await game.page.evaluate(async (sources) => Promise.all(sources.map(async (src) => {
        const image = await createImageBitmap(await (await fetch(src)).blob());
        return image.width + "x" + image.height;
      })), pictures.map((picture) => picture.src));
      assert.deepEqual(sizes, pictures.map((picture) => picture.sizes));
      // The maskable icon: felt to every edge, the card inside the central circle (40% of
      // the side) that every launcher's mask keeps.
      const mask = manifest.icons.find((icon) => icon.purpose === "maskable");
      const reach = await game.page.evaluate(async (src) => {
        const image = await createImageBitmap(await (await fetch(src)).blob());
        const canvas = new OffscreenCanvas(image.width, image.height);
        const draw = canvas.getContext("2d");
        draw.drawImage(image, 0, 0);
        const { data, width, height } = draw.getImageData(0, 0, image.width, image.height);
        const felt = [data[0], data[1], data[2]];
        let farthest = 0;
        let opaque = true;
        for (let y = 0; y < height; y++) {
          for (let x = 0; x < width; x++) {
            const at = (y * width + x) * 4;
            if (data[at + 3] < 255) opaque = false;
            if (felt.some((value, i) => Math.abs(data[at + i] - value) > 6)) {
              farthest = Math.max(farthest, Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2) / width);
            }
          }
        }
        return { farthest, opaque };
      }, mask.src);
      assert.ok(reach.opaque, "no transparent corner for a mask to show");
      assert.ok(reach.farthest > 0.3 && reach.farthest < 0.4, JSON.stringify(reach));
      await game.context.setOffline(true);
      // Offline, the deal store and the time probe cannot be reached: the browser says so.
      game.allow(/ERR_INTERNET_DISCONNECTED|Failed to fetch|net::ERR/);
      await game.load(true);
      const state = await game.waitFor((s) => s.status === "Playing", "the game, offline");
      assert.equal(state.piles.columns.length, 7);
      // The later packages come from the offline copy too.
      await game.page.waitForFunction(() => JSON.parse(Module.ccall("corvella_frame_stats", "string", [], [])).waitingFiles === 0,
                                      null, { timeout: 10000, polling: 100 });
    } finally {
      await game.close();
    }
  });

  test("the back button closes a dialog, and a winnable deal comes from the local server", async () => {
    const game = await openGame(browser);
    try {
      await game.waitFor((s) => s.status === "Playing", "the first deal");
      await game.settle(1500);
      const base = (await game.state()).panels.length;
      const depth = () => game.page.evaluate(() => history.length);
      const start = await depth();

      // The page lays its history step at the first touch, not before: a step laid by an
      // untouched page is one a phone's back button skips.
      await game.tap(await game.nodePoint("Bottom/BtnStart"));
      await game.waitFor((s) => s.panels.length === base + 1, "the new-game dialog");
      assert.equal(await depth(), start + 1, "one step laid by the first touch");
      await game.settle(500);
      await game.page.goBack(); // the history step the page laid for the game
      await game.waitFor((s) => s.panels.length === base, "the dialog closed by the back button");
      assert.equal(await game.page.evaluate(() => location.href), (await game.page.url()));
      assert.equal(await depth(), start + 1, "the step is laid again, not added to");
      // A second back, with no touch between, is the game's back key again: on the table
      // it asks whether to quit, and the page stays.
      await game.page.goBack();
      await game.waitFor((s) => s.panels.includes("QuitPanel"), "the quit question");
      await game.settle(500);
      await game.page.goBack();
      await game.waitFor((s) => !s.panels.includes("QuitPanel"), "the quit question closed by back");
      // Its card slides out before the dialog goes, and a tap meanwhile lands on its backdrop.
      for (let waited = 0; (await game.nodePoint("QuitPanel")) && waited < 5000; waited += 50) await game.settle(50);
      await game.settle(200);

      await game.tap(await game.nodePoint("Bottom/BtnStart"));
      await game.waitFor((s) => s.panels.length === base + 1, "the new-game dialog again");
      await game.settle(500);
      const answered = game.page.waitForResponse((r) => /\/deals\/data2\/data1\/\d+$/.test(r.url()));
      await game.tap(await game.buttonPoint("NewGamePanel", 2));
      const response = await answered;
      assert.equal(response.status(), 200);
      const deal = (await response.text()).trim();
      const state = await game.waitFor((s) => s.game.WinDeal && s.game.CardRecordListString === deal && s.status !== "Start",
                                       "the server's deal on the table");
      assert.equal(state.time.sync, true, "the time probe of the same origin gave a readable Date");
    } finally {
      await game.close();
    }
  });

  test("a keyboard plays too: arrows, Space, D and Ctrl+Z on the table, Escape as back, Tab and Enter in a dialog", async () => {
    const game = await openGame(browser);
    try {
      await game.waitFor((s) => s.status === "Playing", "the first deal");
      await game.settle(1500);
      const keys = game.page.keyboard;
      await keys.press("ArrowDown"); // shows the focus on the stock
      await keys.press("ArrowDown"); // column 6's top card
      await keys.press("Space");
      const held = await game.waitFor((s) => s.piles.selected.length === 1, "the card picked up by Space");
      await keys.press("Escape");
      const back = await game.waitFor((s) => s.piles.selected.length === 0, "the card put back by Escape");
      assert.equal(last(back.piles.columns[6]).card, held.piles.selected[0]);
      assert.deepEqual(back.panels, held.panels, "Escape with a card held asks nothing else");

      await keys.press("d");
      await game.waitFor((s) => s.piles.waste.length === 1 && s.undo.length === 1, "a draw by D");
      await game.settle(400);
      await keys.press("Control+z");
      await game.waitFor((s) => s.piles.waste.length === 0 && s.undo.length === 0, "the draw undone by Ctrl+Z");

      await keys.press("n");
      await game.waitFor((s) => s.panels.includes("NewGamePanel"), "the new-game dialog by N");
      await game.settle(600);
      await keys.press("Shift+Tab"); // round to the last button, Close
      await keys.press("Enter");
      await game.waitFor((s) => !s.panels.includes("NewGamePanel"), "the dialog closed by Enter on Close");
      assert.equal((await canvasShape(game)).scrollable, false, "the keys scrolled nothing");
      await game.page.screenshot({ path: path.join(screenshots, "web-keys-portrait.png"), scale: "css" });
    } finally {
      await game.close();
    }
  });

  test("quitting in the page saves the game and says goodbye; a tap there starts a new game", async () => {
    const game = await openGame(browser);
    try {
      await game.waitFor((s) => s.status === "Playing", "the first deal");
      await game.settle(1500);
      const before = await game.state();
      await game.tap({ x: Portrait.width / 2, y: Portrait.height * 0.62 }); // the first touch lays the back step
      await game.settle(400);
      await game.page.goBack(); // the back key on the table
      await game.waitFor((s) => s.panels.includes("QuitPanel") && s.ads.shown === "prize",
                         "the quit dialog with one of our games (no ad feed is set)");
      await game.settle(800);
      await game.page.evaluate(() => localStorage.removeItem("corvella:GameData"));
      await game.tap(await game.buttonPoint("QuitPanel", 2));
      await game.waitFor((s) => s.panels.includes("GoodbyePanel") && !s.panels.includes("QuitPanel"),
                         "the farewell screen instead of a closed page");
      assert.ok(await game.page.evaluate(() => localStorage.getItem("corvella:GameData") !== null), "saved");
      await game.settle(500);
      await game.tap(await game.nodePoint("GoodbyePanel/BtnNewGame"));
      const next = await game.waitFor((s) => !s.panels.includes("GoodbyePanel") && s.status === "Playing",
                                      "a new game");
      assert.equal(next.statistics.OneCardPlayCounts, before.statistics.OneCardPlayCounts + 1);
    } finally {
      await game.close();
    }
  });

  test("the daily calendar opens on the trusted day and plays that day's deal from the local server", async () => {
    const game = await openGame(browser);
    try {
      await game.waitFor((s) => s.status === "Playing" && s.time.sync, "the first deal and the trusted time");
      await game.settle(1500);
      await game.tap(await game.nodePoint("Bottom/BtnDaily"));
      const open = await game.waitFor((s) => s.calendar, "the calendar");
      const today = open.time.now.slice(0, 10);
      assert.equal(open.calendar.today, today, "today is the trusted date");
      assert.equal(open.calendar.selected, Number(today.slice(8, 10)), "today is preselected");
      assert.ok(open.calendar.cells.every((c) => c.playable === (c.day <= open.calendar.selected)));
      await game.settle(500);
      const answered = game.page.waitForResponse((r) => /\/deals\/data2\/data1\/\d+$/.test(r.url()));
      await game.tap(await game.buttonPoint("DailyChallengePanel", 5));
      assert.equal((await answered).status(), 200);
      const playing = await game.waitFor((s) => s.game.DailyGame && s.status === "Playing" && !s.calendar,
                                         "the daily deal on the table");
      assert.equal(playing.game.DailyGameTime.slice(0, 10), today);
    } finally {
      await game.close();
    }
  });
});
