/**
 * jsdom lays nothing out, so nothing ever comes into view: this stands in for IntersectionObserver
 * and lets a test bring every observed element into view at once.
 */
export interface FakeIntersections {
  /** How many elements are observed now. */
  observed(): number;
  /** Tells every observer that its elements are in view. */
  bringIntoView(): void;
  remove(): void;
}

export function installIntersectionObserver(): FakeIntersections {
  const observers = new Set<FakeObserver>();

  class FakeObserver {
    readonly targets = new Set<Element>();
    constructor(private readonly callback: IntersectionObserverCallback) {}
    observe(target: Element) {
      this.targets.add(target);
      observers.add(this);
    }
    unobserve(target: Element) {
      this.targets.delete(target);
    }
    disconnect() {
      this.targets.clear();
      observers.delete(this);
    }
    takeRecords() {
      return [];
    }
    fire() {
      const entries = [...this.targets].map(
        (target) => ({ target, isIntersecting: true }) as IntersectionObserverEntry,
      );
      if (entries.length > 0) this.callback(entries, this as unknown as IntersectionObserver);
    }
  }

  const previous = globalThis.IntersectionObserver;
  globalThis.IntersectionObserver = FakeObserver as unknown as typeof IntersectionObserver;
  return {
    observed: () => [...observers].reduce((sum, observer) => sum + observer.targets.size, 0),
    bringIntoView: () => [...observers].forEach((observer) => observer.fire()),
    remove: () => {
      globalThis.IntersectionObserver = previous;
    },
  };
}
