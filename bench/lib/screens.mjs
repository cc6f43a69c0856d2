// P4: the screens a user meets, timed in the page from the click (or key) to the first frame drawn
// after the screen shows what it must. Each step runs as one asynchronous script in the page; a page
// that stops answering is reported, and the caller starts the program again.
import { within } from "./windows.mjs";

// Helpers every step script starts with.
const PRELUDE = `
  const done = arguments[arguments.length - 1];
  const args = arguments[0];
  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
  const macrotask = () => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  });
  const busy = () => document.querySelector("main .animate-spin") !== null;
  // Resolves once check() holds (looked at on every change of the page), rejects after ms.
  const waitFor = (check, ms, what) => new Promise((resolve, reject) => {
    let finished = false;
    const finish = (error, value) => {
      if (finished) return;
      finished = true;
      observer.disconnect();
      clearInterval(poll);
      clearTimeout(timer);
      error ? reject(error) : resolve(value);
    };
    const look = () => {
      try {
        const value = check();
        if (value) finish(null, value);
      } catch (error) {
        finish(error);
      }
    };
    const observer = new MutationObserver(look);
    observer.observe(document.body, { childList: true, subtree: true, characterData: true, attributes: true });
    const poll = setInterval(look, 25);
    const timer = setTimeout(() => finish(new Error("not within " + ms + " ms: " + what)), ms);
    look();
  });
  const sidebar = (label) =>
    [...document.querySelectorAll("nav[aria-label='Main'] button")].find((b) => b.textContent.trim() === label);
  const buttonNamed = (name, within = document) =>
    [...within.querySelectorAll("button")].find(
      (b) => b.getAttribute("aria-label") === name || b.textContent.trim() === name,
    );
  const rowOf = (number) => [...document.querySelectorAll("main tr")].find((tr) => tr.textContent.includes(number));
  const conceptInputs = () => document.querySelectorAll('main input[placeholder="Descripción del servicio o producto"]');
  const typeInto = (input, text) => {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    setter.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  };
  const screens = {
    dashboard: () => !busy() && document.querySelector("main h1")?.textContent === "Resumen" && document.querySelectorAll("main button").length >= 4,
    list: () => !busy() && rowOf(args.latest) && buttonNamed("Editar", rowOf(args.latest)),
    clients: () => !busy() && document.querySelector("main")?.textContent.includes(args.firstClient),
    long: () => !busy() && conceptInputs().length === args.longLines,
    // What the user sees of a long document first: its top, with lines down past the window's
    // bottom edge (or every line, when they end above it).
    longTop: () => {
      if (busy()) return false;
      const inputs = conceptInputs();
      if (inputs.length === 0) return false;
      return inputs.length === args.longLines || inputs[inputs.length - 1].getBoundingClientRect().top >= innerHeight;
    },
    editor: () => !busy() && conceptInputs().length > 0,
    expenses: () => !busy() && document.querySelector("main tbody tr[data-expense-id]")?.textContent.includes(args.latestExpense),
    reports: () => !busy() && [...document.querySelectorAll("main label")].some((label) => label.textContent.trim() === "Periodo"),
    vatReturn: () => !busy() && [...document.querySelectorAll("main h2")].some((heading) => heading.textContent === "Modelo 303"),
  };
  const go = async (label, screen, ms) => {
    sidebar(label).click();
    await waitFor(screens[screen], ms, screen);
    await nextFrame();
  };
  const timed = async (start, check, ms, what) => {
    const started = performance.now();
    start();
    await waitFor(check, ms, what);
    await nextFrame();
    return performance.now() - started;
  };
  const run = (body) => body().then((value) => done({ value }), (error) => done({ error: String(error.message ?? error) }));
`;

// Every step: its script (the body of an async function, returning the step's time in ms, or an
// object of several times by their screen's key).
const STEPS = {
  listDrawn: `
    await go("Resumen", "dashboard", args.prepareMs);
    return timed(() => sidebar("Documentos").click(), screens.list, args.timeoutMs, "documents list");`,
  clientsDrawn: `
    await go("Resumen", "dashboard", args.prepareMs);
    return timed(() => sidebar("Clientes").click(), screens.clients, args.timeoutMs, "client list");`,
  expensesDrawn: `
    await go("Resumen", "dashboard", args.prepareMs);
    return timed(() => sidebar("Gastos").click(), screens.expenses, args.timeoutMs, "expenses list");`,
  // The 303 of the newest expense's quarter (its year chosen first), from the choice of the quarter.
  vatReturn: `
    await go("Resumen", "dashboard", args.prepareMs);
    await go("Informes", "reports", args.prepareMs);
    const control = (name) =>
      [...document.querySelectorAll("main label")].find((label) => label.textContent.trim() === name)?.control;
    const choose = (select, value) => {
      const setter = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set;
      setter.call(select, value);
      select.dispatchEvent(new Event("change", { bubbles: true }));
    };
    choose(control("Año"), args.expenseYear);
    await waitFor(() => !busy(), args.prepareMs, "the year's reports");
    return timed(() => choose(control("Periodo"), args.expenseQuarter), screens.vatReturn, args.timeoutMs, "VAT return");`,
  // Two times from the same click: the document's top drawn (the window filled with its first
  // lines) and every line in the page.
  openLong: `
    await go("Resumen", "dashboard", args.prepareMs);
    await go("Documentos", "list", args.prepareMs);
    const started = performance.now();
    buttonNamed("Editar", rowOf(args.latest)).click();
    await waitFor(screens.longTop, args.timeoutMs, "300-line document's top");
    const allWithTop = screens.long();
    await nextFrame();
    const top = performance.now() - started;
    if (allWithTop) return { openLong: top, openLongAll: top };
    await waitFor(screens.long, args.timeoutMs, "300-line document");
    await nextFrame();
    return { openLong: top, openLongAll: performance.now() - started };`,
  // Ten keystrokes at the end of the first line's concept, each timed to React's work done and the
  // page laid out; the run's median.
  keystroke: `
    const input = conceptInputs()[0];
    const times = [];
    for (let i = 0; i < 10; i++) {
      const text = input.value + "x";
      const started = performance.now();
      typeInto(input, text);
      await macrotask();
      document.body.getBoundingClientRect();
      times.push(performance.now() - started);
      if (conceptInputs()[0].value !== text) throw new Error("the keystroke was not kept");
      await nextFrame();
    }
    times.sort((a, b) => a - b);
    return (times[4] + times[5]) / 2;`,
  openSaveTarget: `
    await go("Resumen", "dashboard", args.prepareMs);
    await go("Documentos", "list", args.prepareMs);
    buttonNamed("Editar", rowOf(args.saveTarget)).click();
    await waitFor(screens.editor, args.prepareMs, "200-line document");
    await nextFrame();
    return 0;`,
  save: `
    const notice = "Documento guardado correctamente";
    const shown = () => document.body.textContent.includes(notice);
    await waitFor(() => !shown(), args.prepareMs, "the last notice gone");
    return timed(() => buttonNamed("Guardar Documento").click(), shown, args.timeoutMs, "saved notice");`,
  // Types the search word one key at a time; each keystroke timed to the list's last change after
  // it (the list is quiet for 300 ms), then clears the field. The run's median, over the keystrokes
  // that changed the list.
  search: `
    const field = [...document.querySelectorAll("main label")].find(
      (label) => label.textContent.trim() === (args.searchField ?? "Buscar documentos"),
    )?.control;
    if (!field) return null;
    const times = [];
    for (let i = 1; i <= args.word.length; i++) {
      let last = null;
      const list = document.querySelector("main");
      const observer = new MutationObserver(() => (last = performance.now()));
      observer.observe(list, { childList: true, subtree: true, characterData: true });
      const started = performance.now();
      typeInto(field, args.word.slice(0, i));
      await waitFor(() => performance.now() - (last ?? started) > 300 && !busy(), args.timeoutMs, "search");
      observer.disconnect();
      // A keystroke whose answer leaves the list as it was shows nothing to time.
      if (last !== null) times.push(last - started);
    }
    if (times.length === 0) throw new Error("no keystroke changed the list");
    typeInto(field, "");
    await waitFor(() => !busy() && rowOf(args.searchLatest ?? args.latest), args.prepareMs, "the whole list again");
    times.sort((a, b) => a - b);
    return times[Math.floor(times.length / 2)];`,
};

/** Runs a step in the page; {value} or {error}, with `stuck` when the page stopped answering. */
export async function step(driver, name, args) {
  const script = `${PRELUDE}\nrun(async () => {${STEPS[name]}\n});`;
  try {
    const answer = await within(
      args.timeoutMs + args.prepareMs + 5_000,
      driver.executeAsyncScript(script, args),
    );
    return answer;
  } catch (error) {
    return { error: error.message, stuck: true };
  }
}
