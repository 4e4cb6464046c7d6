// The page around the program: the setup form, the canvas letterboxed in the window, messages,
// the data pack fetched into the program's files, and the audio context, made in Run's click.
'use strict';

const ostravelPage = (() => {
  const query = new URLSearchParams(window.location.search);
  const byId = (id) => document.getElementById(id);

  // ?t=PATTERNS starts the show at that demo time without the form; with &freeze the clock is
  // held there as the Pause key holds it.
  let still = null;
  if (query.has('t') && Number.isFinite(parseFloat(query.get('t')))) {
    still = { patterns: parseFloat(query.get('t')), frozen: query.has('freeze') };
  }

  const page = {
    query,
    still,
    audioContext: null,
    // state: 0 open (or not yet shown), 1 Run, 2 Exit.
    form: { state: 0, fullscreen: false, loop: false, antiAlias: false, shape: 0 },
    shapeAspect: 4 / 3,
    canvas: null,
  };

  function makeAudioContext() {
    if (page.audioContext) return;
    try {
      page.audioContext = new AudioContext({ sampleRate: 44100 });
    } catch (error) {
      page.audioContext = new AudioContext();
    }
  }

  function aspectOf(name) {
    const parts = name.split(':').map(Number);
    return parts.length === 2 && parts[1] > 0 ? parts[0] / parts[1] : 4 / 3;
  }

  page.showMessage = (caption, text, isError) => {
    const box = document.createElement('div');
    box.className = 'message ' + (isError ? 'error' : 'warning');
    box.setAttribute('role', 'alertdialog');
    const heading = document.createElement('h2');
    heading.textContent = caption;
    const body = document.createElement('p');
    body.textContent = text;
    const ok = document.createElement('button');
    ok.textContent = 'OK';
    ok.addEventListener('click', () => box.remove());
    box.append(heading, body, ok);
    byId('messages').append(box);
  };

  page.openForm = (caption, logo, shapes, fullscreen) => {
    page.shapeNames = shapes;
    if (page.still) {
      // A still needs no choices: the defaults, in the window (full screen needs a click).
      makeAudioContext();
      page.form = { state: 1, fullscreen: false, loop: false, antiAlias: false, shape: 0 };
      page.shapeAspect = aspectOf(shapes[0]);
      return;
    }
    byId('setup-caption').textContent = caption;
    const logoCanvas = byId('setup-logo');
    logoCanvas.width = logo.width;
    logoCanvas.height = logo.height;
    logoCanvas.getContext('2d').putImageData(logo, 0, 0);
    const list = byId('setup-shapes');
    list.replaceChildren();
    shapes.forEach((name, index) => {
      const label = document.createElement('label');
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = 'shape';
      radio.value = String(index);
      radio.checked = index === 0;
      label.append(radio, ' ' + name);
      list.append(label);
    });
    byId('setup-fullscreen').checked = fullscreen;
    const form = byId('setup');
    form.hidden = false;
    byId('setup-run').focus();
  };

  // Run is the viewer's gesture: the only moment the page may start sound and go full screen.
  byId('setup').addEventListener('submit', (event) => {
    event.preventDefault();
    const chosen = document.querySelector('#setup-shapes input:checked');
    const shape = chosen ? Number(chosen.value) : -1;
    page.form = {
      state: 1,
      fullscreen: byId('setup-fullscreen').checked,
      loop: byId('setup-loop').checked,
      antiAlias: byId('setup-antialias').checked,
      shape,
    };
    page.shapeAspect = aspectOf(page.shapeNames[Math.max(shape, 0)]);
    makeAudioContext();
    page.audioContext.resume();
    if (page.form.fullscreen && document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
    byId('setup').hidden = true;
  });
  byId('setup-exit').addEventListener('click', () => {
    page.form = { state: 2, fullscreen: false, loop: false, antiAlias: false, shape: -1 };
    byId('setup').hidden = true;
    byId('note').textContent = 'Left without running the show.';
  });

  // The largest box of the chosen shape inside the screen (full screen) or the window, in pixels.
  page.displaySize = () => {
    const scale = window.devicePixelRatio || 1;
    const width = (page.form.fullscreen ? screen.width : window.innerWidth) * scale;
    const height = (page.form.fullscreen ? screen.height : window.innerHeight) * scale;
    const boxWidth = Math.min(width, height * page.shapeAspect);
    return [Math.max(1, Math.floor(boxWidth)), Math.max(1, Math.floor(boxWidth / page.shapeAspect))];
  };

  // The canvas keeps its drawing size; on the page it is scaled to fit the window, with bars.
  function fitCanvas() {
    const canvas = page.canvas;
    if (!canvas) return;
    const aspect = canvas.width / canvas.height;
    const width = Math.min(window.innerWidth, window.innerHeight * aspect);
    canvas.style.width = width + 'px';
    canvas.style.height = width / aspect + 'px';
  }
  window.addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);

  page.createCanvas = (width, height, title) => {
    page.removeCanvas();
    const canvas = document.createElement('canvas');
    canvas.id = 'canvas';
    canvas.width = width;
    canvas.height = height;
    canvas.tabIndex = 0;
    byId('stage').append(canvas);
    page.canvas = canvas;
    document.title = title;
    fitCanvas();
    canvas.focus();
  };
  page.removeCanvas = () => {
    if (page.canvas) page.canvas.remove();
    page.canvas = null;
  };
  page.showCursor = (visible) => {
    if (page.canvas) page.canvas.style.cursor = visible ? 'auto' : 'none';
  };
  page.leaveFullscreen = () => {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  };
  page.ended = () => {
    byId('note').textContent = 'The show has ended.';
  };

  // A still's sound waits for a click, as browsers want.
  if (still) {
    const resume = () => page.audioContext && page.audioContext.resume();
    document.addEventListener('click', resume);
    document.addEventListener('keydown', resume);
  }
  return page;
})();
window.ostravelPage = ostravelPage;

// The program's module: the data pack comes over HTTP into its files before it starts; a missing
// pack is left out, so that the program reports it as the desktop does.
var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
  preRun: [
    () => {
      Module.addRunDependency('datafile.dat');
      fetch('datafile.dat')
        .then((response) => (response.ok ? response.arrayBuffer() : null))
        .catch(() => null)
        .then((data) => {
          if (data) Module.FS.writeFile('datafile.dat', new Uint8Array(data));
          Module.removeRunDependency('datafile.dat');
        });
    },
  ],
};
