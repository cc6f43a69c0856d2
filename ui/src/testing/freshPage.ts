/**
 * The test files of a worker share one document and one module runner: setting up jsdom and loading
 * React, i18next and the rest again for every file took most of the run. This puts back, before each
 * file, what a newly opened page would have, so that no file sees what an earlier one left behind.
 */
import { vi } from "vitest";

/** Before each test file (the setup file runs this first). */
export function startFreshPage(): void {
  // Our own modules (and the translation library, inlined in the configuration) are evaluated
  // again, so that their page-life state (the open database, the client list read, the loaded
  // screens, the contrast choice, the write queue, the language) starts as on a new page. The
  // other libraries under node_modules stay loaded.
  vi.resetModules();

  vi.useRealTimers();
  vi.unstubAllGlobals();

  const root = document.documentElement;
  for (const name of root.getAttributeNames()) root.removeAttribute(name);
  document.head.replaceChildren();
  document.body.replaceChildren();
  for (const name of document.body.getAttributeNames()) document.body.removeAttribute(name);

  delete window.__TALLIO_IPC__;
  delete window.__TALLIO_HOST__;
  sessionStorage.clear();
  localStorage.clear();
  self.onmessage = null;
}
