export { EinvoiceDialog } from "./EinvoiceDialog";
