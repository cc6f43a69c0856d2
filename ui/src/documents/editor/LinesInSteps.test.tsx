import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installAppHost, type AppHost } from "../../testing/appHost";
import { removeFakeHost } from "../../testing/fakeHost";
import { NoticeProvider } from "../notice/NoticeProvider";
import type { Document } from "../../domain/document";
import { DocumentEditor } from "./DocumentEditor";
import { ENTRIES_AFTER_FIRST_FRAME } from "./ClientCard";
import { FIRST_ROWS } from "./useRowsInSteps";

vi.setConfig({ testTimeout: 20000 });

// Small steps, so that a short document, quick to open, takes several.
const STEP = vi.hoisted(() => 12);
vi.mock("./useRowsInSteps", async (importOriginal) => {
  const original = await importOriginal<typeof import("./useRowsInSteps")>();
  return {
    ...original,
    useRowsInSteps: (total: number) => original.useRowsInSteps(total, original.FIRST_ROWS, STEP),
  };
});

// Frames are drawn only when a test says so: what the page holds between them is what a user
// could meet on a long document just opened.
let frames = new Map<number, FrameRequestCallback>();
let lastFrame = 0;
beforeEach(() => {
  frames = new Map();
  vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => {
    frames.set(++lastFrame, callback);
    return lastFrame;
  });
  vi.spyOn(window, "cancelAnimationFrame").mockImplementation((id) => void frames.delete(id));
});
afterEach(() => {
  vi.restoreAllMocks();
  removeFakeHost();
});

/**
 * Runs the callbacks of the next frame, then the tasks they queued for after it. False when no
 * frame was asked for within `waitMs` (the page has nothing more to draw).
 */
async function drawFrame(waitMs = 1000): Promise<boolean> {
  const asked = Date.now();
  while (frames.size === 0) {
    if (Date.now() - asked > waitMs) return false;
    await act(() => new Promise((resolve) => setTimeout(resolve, 10)));
  }
  const due = [...frames.values()];
  frames.clear();
  await act(async () => {
    for (const callback of due) callback(performance.now());
    await new Promise((resolve) => setTimeout(resolve));
  });
  return true;
}

const CONCEPT = 'input[placeholder="Descripción del servicio o producto"]';
const concepts = () => Array.from(document.querySelectorAll<HTMLInputElement>(CONCEPT));
// Long enough for four steps.
const LONG = FIRST_ROWS + 2 * STEP + 4;
const lineConcepts = (count: number) => Array.from({ length: count }, (_, i) => `L${i}`);

async function openLong(
  lineCount: number,
  arrange?: (app: AppHost) => Partial<{ client_id: number }>,
) {
  const app = installAppHost();
  const extra = arrange?.(app) ?? {};
  const lines = lineConcepts(lineCount).map((concept, i): [string, number, number] => [
    concept,
    1,
    i,
  ]);
  const id = app.addDocument({ number: "F-9", ...extra }, lines);
  const onSaved = vi.fn<(saved: Document) => void>();
  render(
    <NoticeProvider>
      <DocumentEditor documentId={id} onCancel={vi.fn()} onSaved={onSaved} />
    </NoticeProvider>,
  );
  await vi.waitFor(() => expect(concepts().length).toBeGreaterThan(0), { interval: 20 });
  return { app, id, onSaved };
}

function storedConcepts(app: AppHost, id: number): string[] {
  const rows = app.sql.db
    .prepare("SELECT concept FROM document_items WHERE document_id = ? ORDER BY position")
    .all(id) as { concept: string }[];
  return rows.map((row) => row.concept);
}

describe("a long document's rows", () => {
  it.each([
    { lineCount: 1, first: 1 },
    { lineCount: FIRST_ROWS, first: FIRST_ROWS },
    { lineCount: FIRST_ROWS + 1, first: FIRST_ROWS },
    { lineCount: LONG, first: FIRST_ROWS },
  ])(
    "$lineCount line(s): $first at once, the rest in the following frames",
    async ({ lineCount, first }) => {
      await openLong(lineCount);
      const seen = [concepts().length];
      for (let i = 0; i < 20 && seen[seen.length - 1] < lineCount; i++) {
        await drawFrame();
        seen.push(concepts().length);
      }
      expect(seen[0]).toBe(first);
      expect(seen[seen.length - 1]).toBe(lineCount);
      // Each frame brings some rows, never more than were there before it.
      for (let i = 1; i < seen.length; i++) {
        expect(seen[i]).toBeGreaterThan(seen[i - 1]);
        expect(seen[i]).toBeLessThanOrEqual(2 * seen[i - 1]);
      }
      // Each row came at the end of those before it, and then nothing more is asked of a frame.
      expect(concepts().map((field) => field.value)).toEqual(lineConcepts(lineCount));
      expect(await drawFrame(300)).toBe(false);
      expect(concepts()).toHaveLength(lineCount);
    },
  );

  it("keeps what is typed before the rest arrives", async () => {
    await openLong(LONG);
    await userEvent.type(concepts()[3], "x");
    for (let i = 0; i < 10 && concepts().length < LONG; i++) await drawFrame();
    const expected = lineConcepts(LONG);
    expected[3] = "L3x";
    expect(concepts().map((field) => field.value)).toEqual(expected);
  });

  it("saves every line when saved before the rest arrives", async () => {
    const { app, id, onSaved } = await openLong(LONG);
    await userEvent.type(concepts()[0], "x");
    expect(concepts().length).toBeLessThan(100);
    await userEvent.click(screen.getAllByRole("button", { name: "Guardar Documento" })[0]);
    await vi.waitFor(() => expect(onSaved).toHaveBeenCalledOnce());
    expect(storedConcepts(app, id)).toEqual(["L0x", ...lineConcepts(LONG).slice(1)]);
    expect(onSaved.mock.calls[0][0].items).toHaveLength(LONG);
  });

  it("draws every row at once for a line added before the rest arrives, which takes the focus", async () => {
    await openLong(LONG);
    await userEvent.click(screen.getByRole("button", { name: "Añadir línea" }));
    const fields = concepts();
    expect(fields).toHaveLength(LONG + 1);
    expect(fields.slice(0, LONG).map((field) => field.value)).toEqual(lineConcepts(LONG));
    expect(fields[LONG]).toHaveValue("");
    expect(fields[LONG]).toHaveFocus();
  });

  it("gives the place of a line removed before the rest arrives to the next one", async () => {
    await openLong(LONG);
    const deletes = () => screen.getAllByRole("button", { name: "Eliminar línea" });
    await userEvent.click(deletes()[FIRST_ROWS - 1]);
    // The line after the removed one, not drawn until then, comes in its place with the focus.
    expect(concepts()[FIRST_ROWS - 1]).toHaveValue(`L${FIRST_ROWS}`);
    expect(concepts()[FIRST_ROWS - 1]).toHaveFocus();
    for (let i = 0; i < 10 && concepts().length < LONG - 1; i++) await drawFrame();
    expect(concepts().map((field) => field.value)).toEqual(
      lineConcepts(LONG).filter((concept) => concept !== `L${FIRST_ROWS - 1}`),
    );
  });

  it("come before the entries of a long client list, which follow a frame after the last row", async () => {
    let chosen = 0;
    await openLong(LONG, (app) => {
      const ids = Array.from({ length: ENTRIES_AFTER_FIRST_FRAME + 1 }, (_, i) =>
        app.addClient(`Cliente ${i}`),
      );
      chosen = ids[5];
      return { client_id: chosen };
    });
    const select = screen.getByRole<HTMLSelectElement>("combobox", { name: "Seleccionar" });
    // The chosen client, shown from the first frame, and nothing else until the rows are in.
    const entries = () => Array.from(select.options, (option) => option.value);
    expect(entries()).toEqual(["", String(chosen)]);
    while (concepts().length < LONG) {
      expect(await drawFrame()).toBe(true);
      if (concepts().length < LONG) expect(entries()).toHaveLength(2);
    }
    expect(entries()).toHaveLength(2);
    expect(await drawFrame()).toBe(true);
    expect(entries()).toHaveLength(ENTRIES_AFTER_FIRST_FRAME + 2);
    expect(select).toHaveValue(String(chosen));
  });
});
