import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installAppHost } from "../../testing/appHost";
import { removeFakeHost } from "../../testing/fakeHost";
import { NoticeProvider } from "../notice/NoticeProvider";
import { DocumentEditor } from "./DocumentEditor";

const renders = vi.hoisted(() => ({ count: 0 }));

// Every line row draws two decimal fields, so their renders count the line rows drawn.
vi.mock("./DecimalField", async (importOriginal) => {
  const original = await importOriginal<typeof import("./DecimalField")>();
  return {
    DecimalField: (props: Parameters<typeof original.DecimalField>[0]) => {
      renders.count += 1;
      return original.DecimalField(props);
    },
  };
});

afterEach(() => removeFakeHost());

describe("a long document", () => {
  it("redraws only the edited line while the user types", async () => {
    const app = installAppHost();
    const lines = Array.from({ length: 300 }, (_, i): [string, number, number] => [`L${i}`, 1, i]);
    const id = app.addDocument({ number: "F-9" }, lines);
    render(
      <NoticeProvider>
        <DocumentEditor documentId={id} onCancel={vi.fn()} onSaved={vi.fn()} />
      </NoticeProvider>,
    );
    // Plain selectors: role queries compute accessible names and are slow over 1200 fields.
    const concept = 'input[placeholder="Descripción del servicio o producto"]';
    // The rows arrive over the first frames.
    await vi.waitFor(() => expect(document.querySelectorAll(concept)).toHaveLength(300), {
      timeout: 20000,
      interval: 100,
    });
    const concepts = Array.from(document.querySelectorAll<HTMLInputElement>(concept));

    renders.count = 0;
    await userEvent.type(concepts[150], "xy");
    expect(concepts[150]).toHaveValue("L150xy");
    // Two keystrokes, each redrawing one row with its two fields.
    expect(renders.count).toBe(4);

    const totalBefore = screen.getByTestId("document-total").textContent;
    renders.count = 0;
    const prices = screen.getAllByPlaceholderText("0,00");
    await userEvent.type(prices[10], "5");
    await userEvent.tab();
    // Focus, typing and the commit touch only line 10; the totals change without redrawing the others.
    expect(renders.count).toBeLessThanOrEqual(2 * 4);
    expect(screen.getByTestId("document-total").textContent).not.toBe(totalBefore);
  }, 60000);
});
