// Hooks the print style sheet (print.css) relies on; the preview that hosts the printable page
// puts them on its elements.

/** Id of the box around the printable page: the only thing that is printed. */
export const PRINT_ROOT_ID = "pdf-print-root";

/** Class of the preview's scrolling body around that box: its padding is dropped on paper. */
export const PRINT_CONTAINER_CLASS = "print-container";

/** Class of anything on screen that must not appear on paper (toolbars, notices). */
export const NO_PRINT_CLASS = "no-print";
