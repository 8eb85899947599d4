// The page around the game (web/index.html): the loading indicator, the game's later
// packages, touch and key handling, the back button, sound's first gesture, the screen's
// safe area and the program's log. A file of its own, not inline, so the page can forbid
// every script it did not ship.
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

  // The game's files come in four packages. corvella.data (preloaded by the program) holds
  // what the program reads before its first frame; corvella-table.data the felt, which the
  // first frame draws and waits for; corvella-cjk.data the Chinese fonts, which a page that
  // will show Chinese waits for before the start; corvella-later.data the rest (photo
  // backgrounds, sounds), loaded with the Chinese fonts on other pages right after the first
  // frame. The game draws its defaults until a file lands and is told when one has.
  // The program takes its language from the browser's first language ("zh…" is Chinese);
  // it keeps no language setting of its own.
  function showsChinese() {
    var first = (navigator.languages && navigator.languages[0]) || "";
    return /^zh/i.test(first);
  }

  // A package: a 4-byte little-endian length, that many bytes of JSON listing [path, size]
  // per file, then the files' bytes (tools/web/pack_assets.py bundle).
  function fetchPackage(name) {
    return fetch(name).then(function (answer) {
      if (!answer.ok) throw new Error("HTTP " + answer.status);
      return answer.arrayBuffer();
    }).then(function (bytes) {
      var length = new DataView(bytes, 0, 4).getUint32(0, true);
      var listing = JSON.parse(new TextDecoder().decode(new Uint8Array(bytes, 4, length)));
      var at = 4 + length;
      return listing.map(function (entry) {
        var file = { path: entry[0], bytes: new Uint8Array(bytes, at, entry[1]) };
        at += entry[1];
        return file;
      });
    });
  }

  // The program's file system exists once its script has run and the program has arrived
  // (the first step before its start); files fetched earlier wait for it.
  var fileSystemReady;
  var fileSystem = new Promise(function (resolve) { fileSystemReady = resolve; });

  function writeFiles(files) {
    files.forEach(function (file) {
      var slash = file.path.lastIndexOf("/");
      var folder = file.path.slice(0, slash) || "/";
      var made = "/";
      folder.split("/").filter(Boolean).forEach(function (part) {
        Module.FS_createPath(made, part, true, true);
        made = made === "/" ? "/" + part : made + "/" + part;
      });
      Module.FS_createDataFile(folder, file.path.slice(slash + 1), file.bytes, true, false, true);
    });
  }

  // Loads a package into the program's files; a package that cannot be had (offline before
  // the first visit finished, a server error) leaves the game on its defaults, with a line.
  // Either way it settles only once the program has arrived, so that it can be told.
  function installPackage(name, fetched) {
    return Promise.all([fetched, fileSystem]).then(function (both) { writeFiles(both[0]); }).catch(function (e) {
      console.warn(name + " could not be loaded (" + e + "); the game goes on without its files");
    }).then(function () { return fileSystem; });
  }

  var cjkFirst = showsChinese();
  var cjkFetch = cjkFirst ? fetchPackage("corvella-cjk.data") : null;
  if (cjkFetch) cjkFetch.catch(function () {}); // reported when the start takes it
  var laterRequested = false;

  // The felt is two thirds of the first table's bytes, and nothing reads it before the first
  // frame draws it. On a quick link it is fetched once the program and its first package
  // have arrived, so it comes in while the program starts instead of slowing their download;
  // on a slow one, where one more round trip costs more than the program's start, with them.
  // Either way the first frame waits until it has landed or failed.
  var tableSettled = false;
  var tableRequested = false;
  function fetchTable() {
    if (tableRequested) return;
    tableRequested = true;
    installPackage("corvella-table.data", fetchPackage("corvella-table.data")).then(function () {
      tableSettled = true;
      if (Module._corvella_files_arrived) Module._corvella_files_arrived();
    });
  }
  function slowLink() {
    return !!(navigator.connection && navigator.connection.rtt >= 300);
  }
  function fetchTableAfterProgram() {
    var waiting = ["corvella.wasm", "corvella.data"];
    try {
      new PerformanceObserver(function (list, observer) {
        list.getEntries().forEach(function (entry) {
          var name = entry.name.split("/").pop().split("?")[0];
          waiting = waiting.filter(function (file) { return file !== name; });
        });
        if (waiting.length === 0) { observer.disconnect(); fetchTable(); }
      }).observe({ type: "resource", buffered: true });
    } catch (e) {
      // No resource timing: the program's first step asks for the felt.
    }
  }
  if (slowLink()) fetchTable();
  else fetchTableAfterProgram();

  function loadLaterPackages() {
    if (laterRequested) return;
    laterRequested = true;
    var waits = [installPackage("corvella-later.data", fetchPackage("corvella-later.data"))];
    if (!cjkFirst) waits.push(installPackage("corvella-cjk.data", fetchPackage("corvella-cjk.data")));
    // Each landing is told at once: the other package may take longer.
    waits.forEach(function (wait) {
      wait.then(function () { if (Module._corvella_files_arrived) Module._corvella_files_arrived(); });
    });
    // The offline copy is made once the page holds every file, so the worker's own fetches
    // are answered from the browser's cache instead of downloading the packages twice.
    Promise.all(waits).then(keepOfflineCopy);
  }

  window.Module = {
    // Before the start (the program's file system exists, main() has not run): the Chinese
    // fonts, when this page shows Chinese, become part of the first package.
    preRun: [function () {
      fileSystemReady();
      fetchTable();
      if (!cjkFetch) return;
      Module.addRunDependency("corvella-cjk.data");
      installPackage("corvella-cjk.data", cjkFetch).then(function () {
        Module.removeRunDependency("corvella-cjk.data");
      });
    }],
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: logLine,
    corvellaSafeArea: safeArea,
    corvellaTableWaiting: function () { return !tableSettled; },
    setStatus: function (text) {
      if (started) return;
      // "Downloading data... (1234/5678)" while the game's files arrive.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) bar.style.width = Math.round(100 * Number(m[1]) / Math.max(1, Number(m[2]))) + "%";
      if (text) show(m ? "Loading…" : text);
    },
    monitorRunDependencies: function (left) { if (left === 0 && !started) show("Starting…"); },
    corvellaStarted: function () {
      started = true;
      bar.style.width = "100%";
      loading.classList.add("gone");
      window.corvellaReadyAt = performance.now();
      warmSound();
      // After the first frame is on screen, so the later files never delay it.
      setTimeout(loadLaterPackages, 0);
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
  function keepOfflineCopy() {
    if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
    navigator.serviceWorker.register("sw.js").catch(function (e) { console.warn("no offline copy: " + e); });
  }
})();
