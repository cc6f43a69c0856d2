import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { DecimalField } from "./DecimalField";

function field(value: number) {
  const onCommit = vi.fn<(value: number) => void>();
  render(<DecimalField label="Cantidad" placeholder="1" value={value} onCommit={onCommit} />);
  return { input: screen.getByRole<HTMLInputElement>("textbox", { name: "Cantidad" }), onCommit };
}

describe("DecimalField", () => {
  it("selects its whole text on focus and keeps it selected through the focusing click", () => {
    const { input } = field(12.5);
    fireEvent.focus(input);
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, 4]);
    // The release of the focusing click must not move the caret; later clicks may.
    expect(fireEvent.mouseUp(input)).toBe(false);
    expect(fireEvent.mouseUp(input)).toBe(true);
  });

  it("commits nothing while typing and the parsed draft when left", async () => {
    const { input, onCommit } = field(0);
    expect(input).toHaveValue("");
    await userEvent.type(input, " 1 234,5 ");
    expect(onCommit).not.toHaveBeenCalled();
    expect(input).toHaveValue(" 1 234,5 ");
    await userEvent.tab();
    expect(onCommit).toHaveBeenCalledExactlyOnceWith(1234.5);
  });
});
