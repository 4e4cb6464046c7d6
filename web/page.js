// The page around the program: the download of the program and the data pack with its progress,
// the setup form, the canvas letterboxed in the window, messages, and the audio context, made in
// Run's click.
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
    // What went wrong with the pack's download, told with the program's messages about the pack.
    packProblem: null,
    // Kept by the platform layer for the tests and a viewer's console: frames drawn, and the audio
    // context's time when the last frame read the music, when the music was last read at all, and
    // when the sound last started.
    framesDrawn: 0,
    frameAudioSeconds: 0,
    audioReadSeconds: 0,
    soundStartedAt: 0,
  };

  // The download: the program's WebAssembly and the pack, side by side, each counted as it
  // arrives. The bar waits (moving on its own) until the server has announced both sizes; without
  // them the text alone counts.
  const parts = { program: { loaded: 0, total: 0 }, pack: { loaded: 0, total: 0 } };
  function showProgress() {
    const loaded = parts.program.loaded + parts.pack.loaded;
    const total = parts.program.total + parts.pack.total;
    const bar = byId('loading-bar');
    const megabytes = (bytes) => (bytes / 1e6).toFixed(1);
    if (parts.program.total > 0 && parts.pack.total > 0) {
      bar.max = total;
      bar.value = Math.min(loaded, total);
      byId('loading-text').textContent = `Loading the show: ${megabytes(loaded)} of ${megabytes(total)} MB`;
    } else {
      byId('loading-text').textContent = `Loading the show: ${megabytes(loaded)} MB`;
    }
  }
  function hideProgress() {
    byId('loading').hidden = true;
  }

  // The body of a response, counted into part; rejects with what happened when the server
  // refuses it or sends less than it announced.
  async function download(url, part) {
    let response;
    try {
      response = await fetch(url);
    } catch (error) {
      throw new Error('the server could not be reached');
    }
    if (!response.ok) throw new Error(`the server answered ${response.status} ${response.statusText}`.trim());
    // A compressed answer announces its compressed size, which the body does not count.
    const announced = response.headers.get('Content-Encoding') ? 0 : Number(response.headers.get('Content-Length')) || 0;
    part.total = announced;
    const chunks = [];
    let received = 0;
    const incomplete = () => new Error(`incomplete download: ${received} of ${announced} bytes arrived`);
    try {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        received += value.length;
        part.loaded = received;
        showProgress();
      }
    } catch (error) {
      throw announced ? incomplete() : new Error('the download broke off');
    }
    if (announced && received < announced) throw incomplete();
    const body = new Uint8Array(received);
    let at = 0;
    for (const chunk of chunks) {
      body.set(chunk, at);
      at += chunk.length;
    }
    return body;
  }

  const program = document.body.dataset.program;
  page.programBytes = download(program + '.wasm', parts.program);
  page.packBytes = download('datafile.dat', parts.pack).catch((error) => {
    page.packProblem = error.message;
    return null;
  });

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
    // The program names the pack by its file name; what the download met says why it has none.
    if (page.packProblem && text.includes('datafile.dat')) text += '\n' + page.packProblem;
    if (isError) hideProgress();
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
    hideProgress();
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
    // The shape nearest the screen's own, compared as ratios so that wide and tall count alike.
    const screenAspect = screen.width > 0 && screen.height > 0 ? screen.width / screen.height : 4 / 3;
    const distance = (name) => Math.abs(Math.log(aspectOf(name) / screenAspect));
    const nearest = shapes.reduce((best, name, index) => (distance(name) < distance(shapes[best]) ? index : best), 0);
    shapes.forEach((name, index) => {
      const label = document.createElement('label');
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = 'shape';
      radio.value = String(index);
      radio.checked = index === nearest;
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
    hideProgress();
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

// The program's module, given the WebAssembly and the pack the page downloads. A pack that did not
// arrive is left out of the program's files, so that the program reports it as the desktop does
// (and the page adds what happened).
var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
  instantiateWasm: (imports, receiveInstance) => {
    ostravelPage.programBytes
      .then((bytes) => WebAssembly.instantiate(bytes, imports))
      .then((result) => receiveInstance(result.instance, result.module))
      .catch((error) => {
        ostravelPage.showMessage('QRN-05: ostravel', `error loading ${document.body.dataset.program}.wasm: ${error.message}`, true);
      });
    return {};
  },
  preRun: [
    () => {
      Module.addRunDependency('datafile.dat');
      ostravelPage.packBytes.then((data) => {
        if (data) Module.FS.writeFile('datafile.dat', data);
        Module.removeRunDependency('datafile.dat');
      });
    },
  ],
};
