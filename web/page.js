// The page around the game (web/index.html): the loading indicator, touch and key handling,
// the back button, sound's first gesture, the screen's safe area and the program's log. A
// file of its own, not inline, so the page can forbid every script it did not ship.
(function () {
  "use strict";
  var loading = document.getElementById("loading");
  var bar = document.querySelector("#bar div");
  var message = document.getElementById("message");
  var canvas = document.getElementById("canvas");
  var safeProbe = document.getElementById("safe-area");
  var started = false;

  function show(text) { message.textContent = text; }

  // The back button: one history step of our own; leaving it is the game's back key, and
  // the step is laid again so the page itself stays. Mobile browsers skip steps laid by a
  // page the player has not touched, so the first step waits for the first touch or key.
  var backArmed = false;
  function armBack() {
    if (backArmed || !started) return;
    history.pushState({ corvella: true }, "");
    backArmed = true;
  }

  // Sound may start only inside a touch or key handler (iOS asks for exactly that).
  function gesture() {
    if (!started) return;
    armBack();
    Module._corvella_user_gesture();
    var audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === "suspended") audio.resume().catch(function () {});
  }
  ["touchend", "pointerup", "keydown"].forEach(function (kind) {
    window.addEventListener(kind, gesture, { capture: true, passive: true });
  });
  // Touches must not become mouse clicks as well, nor scroll or zoom the page.
  ["touchstart", "touchmove", "touchend"].forEach(function (kind) {
    canvas.addEventListener(kind, function (e) { if (e.cancelable) e.preventDefault(); }, { passive: false });
  });
  canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
  document.addEventListener("gesturestart", function (e) { e.preventDefault(); });

  // The browser starts its audio service on the first sound context, which would stall the
  // first touch for a long moment; asking for the list of outputs starts it now, without
  // blocking and without a context (which only a touch may make).
  function warmSound() {
    if (navigator.mediaDevices && navigator.mediaDevices.enumerateDevices) {
      navigator.mediaDevices.enumerateDevices().catch(function () {});
    }
  }

  // The program's log lines start with their level ("[info] ..."); each goes to the console
  // at that level, so only real trouble shows as a warning or an error.
  function logLine(text) {
    var line = String(text);
    if (line.startsWith("[info] ")) console.log(line);
    else if (line.startsWith("[error] ")) console.error(line);
    else console.warn(line);
  }

  // The screen's safe area (away from a notch, rounded corners and the home indicator) in
  // CSS pixels: [top, right, bottom, left], read from the probe's env() padding.
  function safeArea() {
    var style = getComputedStyle(safeProbe);
    return [style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft].map(function (value) {
      return Math.max(0, parseFloat(value) || 0);
    });
  }

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: logLine,
    corvellaSafeArea: safeArea,
    setStatus: function (text) {
      // "Downloading data... (1234/5678)" while the game's files arrive.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) bar.style.width = Math.round(100 * Number(m[1]) / Math.max(1, Number(m[2]))) + "%";
      if (text) show(m ? "Loading…" : text);
    },
    monitorRunDependencies: function (left) { if (left === 0) show("Starting…"); },
    corvellaStarted: function () {
      started = true;
      bar.style.width = "100%";
      loading.classList.add("gone");
      window.corvellaReadyAt = performance.now();
      warmSound();
    },
    corvellaEnded: function () {
      loading.classList.remove("gone");
      show("See you soon. Tap to play again.");
      loading.addEventListener("click", function () { location.reload(); }, { once: true });
    },
    corvellaFailed: function (why) {
      loading.classList.remove("gone");
      show("The game could not start: " + why);
    },
    onAbort: function (why) { Module.corvellaFailed(String(why)); }
  };
  window.addEventListener("popstate", function () {
    if (!started) return;
    backArmed = false;
    armBack();
    Module._corvella_back();
  });

  // The service worker keeps the game for offline starts; a page without one still plays.
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    window.addEventListener("load", function () {
      navigator.serviceWorker.register("sw.js").catch(function (e) { console.warn("no offline copy: " + e); });
    });
  }
})();
