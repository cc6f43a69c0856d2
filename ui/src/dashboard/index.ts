export { Dashboard } from "./Dashboard";
export { readOverviewAhead } from "./loadOverview";
