// What every browser test does to a page before loading it: keeps its console lines and errors
// for the failure messages, and gives it the browser's own PNG decoder, through which the tests
// read screenshots and the desktop renderer's frames back.
export async function watchPage(page) {
  page.consoleLines = [];
  page.on('console', (message) => page.consoleLines.push(message.text()));
  page.on('pageerror', (error) => page.consoleLines.push('page error: ' + error.message));
  await page.evaluateOnNewDocument(() => {
    window.decodePng = async (bytes) => {
      const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height, data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
  });
}
