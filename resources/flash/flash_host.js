"use strict";
// Plays one movie for the karaoke player. The player starts it with
// sonadriFlash.start(...) and hears back through console lines that begin
// with the token it chose, which the movie itself cannot know.
window.sonadriFlash = (function () {
  let token = null;
  let player = null;
  // Ruffle takes a volume only once its instance exists: kept until then.
  let volume = 1;

  function applyVolume() {
    if (player)
      player.volume = volume;
  }

  function report(...words) {
    if (token !== null)
      console.info(token + " " + words.join(" "));
  }

  // Ruffle shows its play button over a halted movie; the karaoke player
  // halts movies itself and shows nothing over them.
  function hidePlayButton() {
    const root = player && player.shadowRoot;
    if (!root || root.getElementById("sonadri-style"))
      return;
    const style = document.createElement("style");
    style.id = "sonadri-style";
    style.textContent = "#play-button, #unmute-overlay { display: none !important; }";
    root.appendChild(style);
  }

  function start(options) {
    token = options.token;
    try {
      const ruffle = window.RufflePlayer.newest();
      player = ruffle.createPlayer();
      document.getElementById("stage").appendChild(player);
      hidePlayButton();
      player.addEventListener("loadedmetadata", () => {
        const m = player.metadata;
        report("metadata", m.numFrames, m.frameRate);
      });
      player.addEventListener("loadeddata", () => {
        applyVolume();
        report("playing");
      });
      volume = options.volume;
      const loading = player.load({
        url: options.movie,
        autoplay: "on",
        unmuteOverlay: "hidden",
        splashScreen: false,
        contextMenu: "off",
        menu: false,
        showSwfDownload: false,
        warnOnUnsupportedContent: false,
        letterbox: "on",
        allowScriptAccess: false,
        allowNetworking: "none",
        openUrlMode: "deny",
        upgradeToHttps: false,
        polyfills: false,
        logLevel: "error",
      });
      applyVolume();
      loading.then(applyVolume, (error) => report("failed", String(error).replace(/\s+/g, " ")));
    } catch (error) {
      report("failed", String(error).replace(/\s+/g, " "));
    }
  }

  function call(action) {
    try {
      if (player)
        action(player);
    } catch (error) {
      report("failed", String(error).replace(/\s+/g, " "));
    }
  }

  return {
    start: start,
    play: () => call((p) => p.play()),
    pause: () => call((p) => { p.pause(); hidePlayButton(); }),
    setVolume: (value) => {
      volume = value;
      call(applyVolume);
    },
  };
})();
