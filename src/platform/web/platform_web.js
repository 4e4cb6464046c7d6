// The page side of the web platform layer: the setup form, the canvas, messages and Web Audio.
// The page (web/page.js) owns the form's markup, the pack download and the AudioContext, which it
// makes in Run's click so that the browser lets it play; this library reads and drives them.
mergeInto(LibraryManager.library, {
  $webPage__postset: 'webPage.init();',
  $webPage: {
    init: function () {
      webPage.keys = [];
      webPage.audio = { buffer: null, source: null, started: false, startTime: 0, lastRead: 0 };
    },
    page: function () {
      return typeof window !== 'undefined' ? window.ostravelPage : undefined;
    },
  },

  webShowMessage__deps: ['$webPage'],
  webShowMessage: function (caption, text, isError) {
    var page = webPage.page();
    if (page) page.showMessage(UTF8ToString(caption), UTF8ToString(text), !!isError);
  },

  webQueryHas__deps: ['$webPage'],
  webQueryHas: function (name) {
    var page = webPage.page();
    return page && page.query.has(UTF8ToString(name)) ? 1 : 0;
  },

  webStartRequest__deps: ['$webPage'],
  webStartRequest: function (patterns, frozen) {
    var page = webPage.page();
    if (!page || !page.still) return 0;
    HEAPF32[patterns >> 2] = page.still.patterns;
    HEAP32[frozen >> 2] = page.still.frozen ? 1 : 0;
    return 1;
  },

  // The form: filled from the program's content, answered by the viewer (or at once for a still).
  webOpenForm__deps: ['$webPage'],
  webOpenForm: function (caption, logo, logoWidth, logoHeight, logoRowBytes, shapes, shapeCount, fullscreen) {
    var names = [];
    for (var i = 0; i < shapeCount; ++i) names.push(UTF8ToString(HEAP32[(shapes >> 2) + i]));
    var rgba = new Uint8ClampedArray(logoWidth * logoHeight * 4);
    for (var y = 0; y < logoHeight; ++y) {
      for (var x = 0; x < logoWidth; ++x) {
        var from = logo + y * logoRowBytes + x * 3, to = (y * logoWidth + x) * 4;
        rgba[to] = HEAPU8[from];
        rgba[to + 1] = HEAPU8[from + 1];
        rgba[to + 2] = HEAPU8[from + 2];
        rgba[to + 3] = 255;
      }
    }
    webPage.page().openForm(UTF8ToString(caption), new ImageData(rgba, logoWidth, logoHeight), names, !!fullscreen);
  },

  // 0 while the form is open, 1 after Run, 2 after Exit; the choices go to answer (five ints:
  // fullscreen, loop, anti-alias, shape selected, shape item).
  webFormState__deps: ['$webPage'],
  webFormState: function (answer) {
    var form = webPage.page().form;
    if (form.state === 1) {
      HEAP32[answer >> 2] = form.fullscreen ? 1 : 0;
      HEAP32[(answer >> 2) + 1] = form.loop ? 1 : 0;
      HEAP32[(answer >> 2) + 2] = form.antiAlias ? 1 : 0;
      HEAP32[(answer >> 2) + 3] = form.shape >= 0 ? 1 : 0;
      HEAP32[(answer >> 2) + 4] = form.shape;
    }
    return form.state;
  },

  // The picture's size in device pixels: the largest box of the chosen shape inside the screen
  // (full screen) or the browser window.
  webDisplaySize__deps: ['$webPage'],
  webDisplaySize: function (width, height) {
    var size = webPage.page().displaySize();
    HEAP32[width >> 2] = size[0];
    HEAP32[height >> 2] = size[1];
  },

  webCreateCanvas__deps: ['$webPage'],
  webCreateCanvas: function (width, height, title) {
    webPage.page().createCanvas(width, height, UTF8ToString(title));
  },
  webRemoveCanvas__deps: ['$webPage'],
  webRemoveCanvas: function () {
    webPage.page().removeCanvas();
  },
  webShowCursor__deps: ['$webPage'],
  webShowCursor: function (visible) {
    webPage.page().showCursor(!!visible);
  },
  webLeaveFullscreen__deps: ['$webPage'],
  webLeaveFullscreen: function () {
    webPage.page().leaveFullscreen();
  },
  // After each frame: how many there were, and the audio context's time when the last one read
  // the music, so that a reader can set the frame's clock against the music at the same moment.
  webFrameDrawn__deps: ['$webPage'],
  webFrameDrawn: function () {
    var page = webPage.page();
    page.framesDrawn += 1;
    page.frameAudioSeconds = webPage.audio.lastRead;
  },
  webShowEnded__deps: ['$webPage'],
  webShowEnded: function () {
    webPage.page().ended();
  },

  // Web Audio: the whole soundtrack in one AudioBuffer, played by a source node from a frame.
  webAudioReady__deps: ['$webPage'],
  webAudioReady: function () {
    var page = webPage.page();
    return page && page.audioContext ? 1 : 0;
  },
  webAudioCreate__deps: ['$webPage'],
  webAudioCreate: function (frames, rate) {
    var context = webPage.page().audioContext;
    webPage.audio.buffer = context.createBuffer(2, frames, rate);
  },
  // Interleaved 16-bit frames into the buffer from frame `at` on.
  webAudioFill__deps: ['$webPage'],
  webAudioFill: function (samples, frames, at) {
    var buffer = webPage.audio.buffer;
    var left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    var from = samples >> 1;
    for (var i = 0; i < frames; ++i) {
      left[at + i] = HEAP16[from + 2 * i] / 32768;
      right[at + i] = HEAP16[from + 2 * i + 1] / 32768;
    }
  },
  webAudioStart__deps: ['$webPage', 'webAudioStop'],
  webAudioStart: function (frame, loop) {
    var audio = webPage.audio, context = webPage.page().audioContext;
    _webAudioStop();
    var source = context.createBufferSource();
    source.buffer = audio.buffer;
    source.loop = !!loop;
    source.connect(context.destination);
    source.onended = function () {
      if (audio.source !== source) return;
      audio.source = null;
      Module['_webMusicEnded']();
    };
    audio.started = true;
    audio.startTime = context.currentTime;
    webPage.page().soundStartedAt = audio.startTime;
    audio.source = source;
    source.start(0, frame / audio.buffer.sampleRate);
  },
  webAudioStop__deps: ['$webPage'],
  webAudioStop: function () {
    var audio = webPage.audio;
    audio.started = false;
    if (!audio.source) return;
    var source = audio.source;
    audio.source = null;
    source.onended = null;
    source.stop();
    source.disconnect();
  },
  // Frames heard since webAudioStart, also past the end of the buffer: the audio context's clock,
  // which follows the sound card.
  webAudioElapsedFrames__deps: ['$webPage'],
  webAudioElapsedFrames: function () {
    var audio = webPage.audio, context = webPage.page().audioContext;
    if (!audio.started) return 0;
    audio.lastRead = context.currentTime;
    webPage.page().audioReadSeconds = audio.lastRead;
    return Math.floor((audio.lastRead - audio.startTime) * audio.buffer.sampleRate);
  },
  webAudioClose__deps: ['$webPage', 'webAudioStop'],
  webAudioClose: function () {
    _webAudioStop();
    webPage.audio.buffer = null;
  },
});
