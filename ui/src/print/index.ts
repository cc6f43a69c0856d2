export { PrintableDocument, type PrintableDocumentProps } from "./PrintableDocument";
export { NO_PRINT_CLASS, PRINT_CONTAINER_CLASS, PRINT_ROOT_ID } from "./printClasses";
export { formatDate, recordTime } from "./format";
