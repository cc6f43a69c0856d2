import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { CARD, CARD_HEADING, ICON } from "./styles";

/** One of the editor's white cards, with its heading after an optional icon. */
export function EditorCard({
  title,
  Icon,
  headingGap = "mb-5",
  children,
}: {
  title: string;
  Icon?: LucideIcon;
  /** Space between the heading and the content. */
  headingGap?: string;
  children: ReactNode;
}) {
  return (
    <section className={CARD}>
      <h2 className={`${CARD_HEADING} ${headingGap}`}>
        {Icon && <Icon aria-hidden="true" className={ICON} />}
        {title}
      </h2>
      {children}
    </section>
  );
}
