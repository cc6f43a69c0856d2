import { useEffect } from "react";
import { failureMessage } from "../bridge/host";
import { todayLocal } from "../domain/dates";
import { generateDue } from "./generate";

/** How often the running program looks for occurrences that fell due: a new day is seen within it. */
const CHECK_MS = 60 * 60 * 1000;

let lastFailure: string | null = null;

/** Why the latest making of recurring drafts failed, or null: "Facturas recurrentes" shows it. */
export function generationFailure(): string | null {
  return lastFailure;
}

/** Makes the drafts due today; a failure is kept for "Facturas recurrentes" to show. */
export async function generateNow(): Promise<void> {
  try {
    await generateDue(todayLocal());
    lastFailure = null;
  } catch (failure) {
    lastFailure = failureMessage(failure);
  }
}

/**
 * Once `running`, makes the recurring invoices' due drafts at once and then every hour while the
 * program runs (each day's occurrences once: making them again makes nothing).
 */
export function useRecurringGeneration(running: boolean) {
  useEffect(() => {
    if (!running) return;
    void generateNow();
    const timer = window.setInterval(() => void generateNow(), CHECK_MS);
    return () => window.clearInterval(timer);
  }, [running]);
}
