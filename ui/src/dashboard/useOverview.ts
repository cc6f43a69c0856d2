import { useEffect, useState } from "react";
import { failureMessage } from "../store/host";
import {
  dropOverviewReadAhead,
  emptyOverview,
  loadOverview,
  overviewReadAhead,
  type Overview,
} from "./loadOverview";

interface OverviewState {
  overview: Overview;
  loading: boolean;
  error: string | null;
}

/**
 * The overview's figures for the dashboard: the ones read ahead at start-up, drawn at once, or else
 * read when the dashboard appears (loading until they arrive). An answer that arrives after the
 * dashboard left is dropped.
 */
export function useOverview(): OverviewState {
  const [state, setState] = useState<OverviewState>(() => {
    const ahead = overviewReadAhead();
    return ahead
      ? { ...ahead, loading: false }
      : { overview: emptyOverview(), loading: true, error: null };
  });
  const readNow = state.loading;

  useEffect(() => {
    dropOverviewReadAhead();
    if (!readNow) return;
    let active = true;
    loadOverview().then(
      (overview) => active && setState({ overview, loading: false, error: null }),
      (failure: unknown) =>
        active &&
        setState({ overview: emptyOverview(), loading: false, error: failureMessage(failure) }),
    );
    return () => {
      active = false;
    };
  }, [readNow]);

  return state;
}
