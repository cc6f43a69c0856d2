export { RepeatDialog } from "./RepeatDialog";
export { useRecurringGeneration } from "./useRecurringGeneration";
