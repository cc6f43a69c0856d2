import { act } from "@testing-library/react";

/**
 * jsdom lays nothing out and never scrolls: this stands in for the window's scroll position, so that
 * a test can scroll a long list and see which of its rows are drawn. Rows keep their expected height.
 */
export interface FakeWindowScroll {
  /** Scrolls the window to `top` pixels from the page's start and tells the page. */
  scrollTo(top: number): void;
  remove(): void;
}

export function installWindowScroll(): FakeWindowScroll {
  const previous = Object.getOwnPropertyDescriptor(window, "scrollY");
  let top = 0;
  Object.defineProperty(window, "scrollY", { configurable: true, get: () => top });
  return {
    scrollTo(next) {
      act(() => {
        top = next;
        window.dispatchEvent(new Event("scroll"));
      });
    },
    remove() {
      if (previous) Object.defineProperty(window, "scrollY", previous);
      else delete (window as { scrollY?: number }).scrollY;
    },
  };
}
