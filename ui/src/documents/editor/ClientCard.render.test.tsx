import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installAppHost } from "../../testing/appHost";
import { removeFakeHost } from "../../testing/fakeHost";
import { NoticeProvider } from "../notice/NoticeProvider";
import { ENTRIES_AFTER_FIRST_FRAME } from "./ClientCard";
import { DocumentEditor } from "./DocumentEditor";

const renders = vi.hoisted(() => ({ client: 0 }));

// The client card is the editor card titled "Cliente": its renders count the card's.
vi.mock("./EditorCard", async (importOriginal) => {
  const original = await importOriginal<typeof import("./EditorCard")>();
  return {
    EditorCard: (props: Parameters<typeof original.EditorCard>[0]) => {
      if (props.title === "Cliente") renders.client += 1;
      return original.EditorCard(props);
    },
  };
});

afterEach(() => removeFakeHost());

describe("the client card", () => {
  it("is not drawn again while the user edits other fields, only when the client changes", async () => {
    const app = installAppHost();
    const ids = Array.from({ length: 500 }, (_, i) => app.addClient(`Cliente ${i}`));
    const id = app.addDocument({ number: "F-9", client_id: ids[0] }, [["Servicio", 1, 10]]);
    render(
      <NoticeProvider>
        <DocumentEditor documentId={id} onCancel={vi.fn()} onSaved={vi.fn()} />
      </NoticeProvider>,
    );
    const concept = 'input[placeholder="Descripción del servicio o producto"]';
    await vi.waitFor(() => expect(document.querySelector(concept)).not.toBeNull(), {
      timeout: 20000,
      interval: 100,
    });
    const select = screen.getByRole<HTMLSelectElement>("combobox", { name: "Seleccionar" });
    await vi.waitFor(() => expect(select.options).toHaveLength(501));

    renders.client = 0;
    await userEvent.type(document.querySelector<HTMLInputElement>(concept)!, "abc");
    expect(renders.client).toBe(0);

    await userEvent.selectOptions(select, String(ids[7]));
    expect(select).toHaveValue(String(ids[7]));
    // Once for the choice, and once more when the chosen client's stored details arrive.
    await vi.waitFor(() => expect(renders.client).toBeGreaterThan(0));
    expect(renders.client).toBeLessThanOrEqual(2);
  }, 60000);

  it.each([
    ["a long list", ENTRIES_AFTER_FIRST_FRAME + 1, true],
    ["a short list", ENTRIES_AFTER_FIRST_FRAME, false],
  ])(
    "with %s, shows the chosen client selected from the first frame and every entry in order",
    async (_, count, later) => {
      const app = installAppHost();
      // Named in the list's order (by name).
      const name = (i: number) => `Cliente ${String(i).padStart(3, "0")} · T${i}`;
      const ids = Array.from({ length: count }, (_, i) =>
        app.addClient(name(i).split(" · ")[0], `T${i}`),
      );
      const chosen = ids[count - 3];
      const id = app.addDocument({ number: "F-9", client_id: chosen }, [["Servicio", 1, 10]]);
      const frames: FrameRequestCallback[] = [];
      const frame = vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => {
        frames.push(callback);
        return frames.length;
      });
      try {
        render(
          <NoticeProvider>
            <DocumentEditor documentId={id} onCancel={vi.fn()} onSaved={vi.fn()} />
          </NoticeProvider>,
        );
        const select = await screen.findByRole<HTMLSelectElement>(
          "combobox",
          { name: "Seleccionar" },
          { timeout: 20000 },
        );
        const entries = () => [...select.options].map((option) => option.textContent);
        expect(select).toHaveValue(String(chosen));
        expect(entries()).toEqual(
          later
            ? ["Seleccione un cliente", name(count - 3)]
            : ["Seleccione un cliente", ...ids.map((_, i) => name(i))],
        );
        // The card asks for its frame once the editor is in the page.
        if (later) await vi.waitFor(() => expect(frames).not.toHaveLength(0));
        act(() => frames.splice(0).forEach((callback) => callback(performance.now())));
        await vi.waitFor(() => expect(select.options).toHaveLength(count + 1), { timeout: 5000 });
        expect(entries()).toEqual(["Seleccione un cliente", ...ids.map((_, i) => name(i))]);
        expect(select).toHaveValue(String(chosen));
        expect(select.selectedOptions[0].textContent).toBe(name(count - 3));
      } finally {
        frame.mockRestore();
      }
    },
    60000,
  );
});
