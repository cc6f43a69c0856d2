// P1 and P2: launch → first screen drawn, and the memory after it, for the program (its dashboard)
// and the blank window (its blank page), started alternately the same way.
import { pssMiB, sleep, startWindow, stopWindow } from "./windows.mjs";

const MARK = "tallio:first-screen-drawn";
// Memory is read once the window has settled after its first screen.
const SETTLE_MS = 1500;

/** Epoch milliseconds of the page's first-screen mark, once it is there. */
export async function firstScreenDrawnAt(driver, timeoutMs = 60_000) {
  return driver.wait(
    () =>
      driver.executeScript(
        `const [mark] = performance.getEntriesByName(${JSON.stringify(MARK)});
         return mark ? performance.timeOrigin + mark.startTime : null;`,
      ),
    timeoutMs,
  );
}

/** The mark's time from the page's navigation start, after a reload of the page. */
export async function reloadToFirstScreen(driver, timeoutMs = 60_000) {
  const oldPage = await driver.executeScript(
    "setTimeout(() => location.reload()); return performance.timeOrigin",
  );
  // Only the new page's mark counts; a look that meets the old page unloading is answered with an
  // error: look again.
  return driver.wait(
    () =>
      driver
        .executeScript(
          `const [mark] = performance.getEntriesByName(${JSON.stringify(MARK)});
           return mark && performance.timeOrigin !== arguments[0] ? mark.startTime : null;`,
          oldPage,
        )
        .catch((error) => {
          if (error.name === "NoSuchFrameError" || /unload/.test(error.message)) return null;
          throw error;
        }),
    timeoutMs,
  );
}

async function once(options) {
  const app = await startWindow(options);
  try {
    const drawn = await firstScreenDrawnAt(app.driver);
    await sleep(SETTLE_MS);
    return { ms: drawn - app.startedAtMs, pss: pssMiB(app) };
  } finally {
    await stopWindow(app);
  }
}

/** `runs` alternate starts of each; their times and memory. */
export async function measureStartup({ runs, blankWindow, database }) {
  const result = { app: { ms: [], pss: [] }, blank: { ms: [], pss: [] } };
  for (let i = 0; i < runs; i++) {
    for (const [key, options] of [
      ["blank", { binary: blankWindow }],
      ["app", { database }],
    ]) {
      const { ms, pss } = await once(options);
      result[key].ms.push(ms);
      result[key].pss.push(pss);
    }
  }
  return result;
}
