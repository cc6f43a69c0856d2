import { useRef, useState, type FocusEvent, type KeyboardEvent, type MouseEvent } from "react";
import { decimalDisplay, parseDecimal } from "./decimalText";

export interface DecimalFieldProps {
  value: number;
  onCommit: (value: number) => void;
  placeholder: string;
  label: string;
  id?: string;
}

/**
 * A number typed as text. While it has the focus it keeps the typed draft and commits nothing; it
 * commits when it loses the focus (Enter gives the focus up). Without the focus it shows the value.
 */
export function DecimalField({ value, onCommit, placeholder, label, id }: DecimalFieldProps) {
  const [draft, setDraft] = useState<string | null>(null);
  const keepSelection = useRef(false);

  function onFocus(event: FocusEvent<HTMLInputElement>) {
    setDraft(decimalDisplay(value));
    event.currentTarget.select();
    keepSelection.current = true;
  }

  // A click that gives the focus would otherwise put the caret where the mouse was released and
  // undo the selection made on focus.
  function onMouseUp(event: MouseEvent<HTMLInputElement>) {
    if (keepSelection.current) event.preventDefault();
    keepSelection.current = false;
  }

  function onBlur() {
    if (draft !== null) onCommit(parseDecimal(draft));
    setDraft(null);
  }

  function onKeyDown(event: KeyboardEvent<HTMLInputElement>) {
    if (event.key === "Enter") {
      event.preventDefault();
      event.currentTarget.blur();
    }
  }

  return (
    <input
      id={id}
      type="text"
      inputMode="decimal"
      aria-label={label}
      className="field"
      placeholder={placeholder}
      value={draft ?? decimalDisplay(value)}
      onFocus={onFocus}
      onBlur={onBlur}
      onMouseUp={onMouseUp}
      onKeyDown={onKeyDown}
      onChange={(event) => setDraft(event.target.value)}
    />
  );
}
