// P4 at one database size: every screen `runs` times in one program, started again whenever a step
// leaves the page unanswering. A screen that takes longer than SLOW_MS stops after that run, and one
// that does not come within the timeout is reported as such.
import { invokeInPage } from "../../e2e/support/index.mjs";
import { step } from "./screens.mjs";
import { firstScreenDrawnAt, reloadToFirstScreen } from "./startup.mjs";
import { pssMiB, sleep, startWindow, stopWindow, within } from "./windows.mjs";

const TIMEOUT_MS = 15_000;
const PREPARE_MS = 15_000;
const SLOW_MS = 10_000;
export const SEARCH_WORD = "garc";
export const EXPENSE_SEARCH_WORD = "pape";

async function firstClientName(driver) {
  await invokeInPage(driver, "plugin:sql|load", { db: "sqlite:app_data.db" });
  const reply = await invokeInPage(driver, "plugin:sql|select", {
    db: "sqlite:app_data.db",
    query: "SELECT name FROM clients ORDER BY name COLLATE NOCASE, id LIMIT 1",
    values: [],
  });
  if (!reply.ok) throw new Error(`first client: ${JSON.stringify(reply.error)}`);
  return reply.value[0].name;
}

/** The screens' times at one size; `screens` (keys of `times`) limits them, all when absent. */
export async function measureAtSize({ database, runs, longLines = 300, screens }) {
  const wanted = (key) => !screens || screens.includes(key);
  let app = await startWindow({ database });
  await firstScreenDrawnAt(app.driver);
  const args = {
    latest: "F-BENCH-300",
    saveTarget: "F-BENCH-200",
    longLines,
    word: SEARCH_WORD,
    firstClient: await firstClientName(app.driver),
    latestExpense: "G-BENCH-LAST",
    // The newest expense's quarter: seed-db's last day, 2025-12-30.
    expenseYear: "2025",
    expenseQuarter: "4",
    timeoutMs: TIMEOUT_MS,
    prepareMs: PREPARE_MS,
  };
  const times = {};
  const notes = {};
  const memory = {};

  const restart = async () => {
    await stopWindow(app, { stuck: true });
    app = await startWindow({ database });
    await firstScreenDrawnAt(app.driver, 120_000);
  };
  // Runs `prepare` (untimed) then `name`, `runs` times; false when the screen could not be reached.
  const measure = async (key, name, prepare, extra = {}) => {
    if (!wanted(key)) return true;
    times[key] = [];
    for (let i = 0; i < runs; i++) {
      if (prepare) {
        const ready = await step(app.driver, prepare, args);
        if (ready.error) {
          notes[key] = `not reached: ${ready.error}`;
          if (ready.stuck) await restart();
          return false;
        }
      }
      const answer = await step(app.driver, name, { ...args, ...extra });
      if (answer.error) {
        notes[key] = answer.error;
        if (answer.stuck) await restart();
        return false;
      }
      if (answer.value === null) {
        notes[key] = "not offered by this build";
        return false;
      }
      // A step that gives several times files each under its own key.
      const values = typeof answer.value === "number" ? { [key]: answer.value } : answer.value;
      for (const [timeKey, value] of Object.entries(values)) (times[timeKey] ??= []).push(value);
      if (Math.max(...Object.values(values)) > SLOW_MS) {
        notes[key] = `${i + 1} run(s) only: each over ${SLOW_MS / 1000} s`;
        break;
      }
    }
    return true;
  };

  try {
    if (wanted("dashboard")) {
      times.dashboard = [];
      for (let i = 0; i < runs; i++)
        times.dashboard.push(await within(120_000, reloadToFirstScreen(app.driver)));
      await sleep(1000);
      memory.dashboard = pssMiB(app);
    }

    await measure("clients", "clientsDrawn");
    const listShown = await measure("list", "listDrawn");
    if (listShown) {
      if (wanted("list") && wanted("dashboard")) {
        await sleep(1000);
        memory.list = pssMiB(app);
      }
      await measure("search", "search");
      if (await measure("openLong", "openLong")) await measure("keystroke", "keystroke");
      await measure("save", "save", "openSaveTarget");
    } else {
      for (const key of ["search", "openLong", "openLongAll", "keystroke", "save"]) {
        times[key] = [];
        notes[key] = "not reached: the documents list was not drawn";
      }
    }
    if (await measure("expenses", "expensesDrawn"))
      await measure("expenseSearch", "search", undefined, {
        searchField: "Buscar gastos",
        searchLatest: "G-BENCH-LAST",
        word: EXPENSE_SEARCH_WORD,
      });
    await measure("vatReturn", "vatReturn");
  } finally {
    await stopWindow(app, { stuck: true });
  }
  return { times, notes, memory };
}
