/** Opens the web view's print dialog; the print style sheet reduces the output to the printable page. */
export function printDocument(): void {
  window.print();
}
