import { render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useSteadyColumns } from "./useSteadyColumns";

// jsdom lays nothing out: each head cell reports the width the step gives its column.
let laidOut = [0, 0];
afterEach(() => vi.restoreAllMocks());

function Table({ partlyDrawn, rerun }: { partlyDrawn: boolean; rerun: number }) {
  const head = useSteadyColumns(partlyDrawn);
  return (
    <table data-rerun={rerun}>
      <thead>
        <tr ref={head}>
          <th style={{ padding: "0 6px" }}>Número</th>
          <th style={{ padding: "0 6px" }}>Importe</th>
        </tr>
      </thead>
    </table>
  );
}

describe("useSteadyColumns", () => {
  it("keeps each column at its widest while part of the rows is drawn, and lets go otherwise", () => {
    vi.spyOn(HTMLTableCellElement.prototype, "getBoundingClientRect").mockImplementation(function (
      this: HTMLTableCellElement,
    ) {
      return { width: laidOut[this.cellIndex] } as DOMRect;
    });
    // The widths kept are the content's: the cell's less its padding of 6 pixels at each side.
    const steps: { partlyDrawn: boolean; laidOut: number[]; widths: string[]; resize?: true }[] = [
      { partlyDrawn: true, laidOut: [80, 120], widths: ["68px", "108px"] },
      // Narrower rows drawn: the columns keep their width; a wider one widens its column.
      { partlyDrawn: true, laidOut: [70, 130.5], widths: ["68px", "118.5px"] },
      // A new window width starts afresh.
      { partlyDrawn: true, laidOut: [60, 90], widths: ["48px", "78px"], resize: true },
      // Every row drawn: the table sizes itself.
      { partlyDrawn: false, laidOut: [50, 90], widths: ["", ""] },
    ];
    const { rerender, container } = render(<Table partlyDrawn rerun={-1} />);
    steps.forEach((step, index) => {
      laidOut = step.laidOut;
      if (step.resize) window.dispatchEvent(new Event("resize"));
      rerender(<Table partlyDrawn={step.partlyDrawn} rerun={index} />);
      const widths = [...container.querySelectorAll("th")].map((cell) =>
        cell.style.getPropertyValue("--column-widest"),
      );
      expect(widths, `step ${index}`).toEqual(step.widths);
    });
  });
});
