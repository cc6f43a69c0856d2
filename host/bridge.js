// The command bridge of the desktop window, injected before any script of the page runs.
(() => {
  const channel = window.webkit.messageHandlers.tallio;

  // Resolves with the command's reply value; rejects with its failure message as plain text.
  const invoke = (cmd, args = {}) =>
    new Promise((resolve) => resolve(channel.postMessage(JSON.stringify({ cmd, args })))).then(
      (reply) => JSON.parse(reply),
      (failure) => Promise.reject(failure instanceof Error ? failure.message : String(failure)),
    );

  const convertFileSrc = (absolutePath) => "asset://localhost/" + encodeURIComponent(absolutePath);

  Object.defineProperty(window, "__TALLIO_IPC__", {
    value: Object.freeze({ invoke, convertFileSrc }),
  });
  Object.defineProperty(window, "__TALLIO_HOST__", { value: true });
})();
