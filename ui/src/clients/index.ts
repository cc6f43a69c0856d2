export {
  CLIENT_BY_ID,
  clientChoices,
  countClients,
  deleteClient,
  forgetClientChoices,
  getClient,
  listClients,
  saveClient,
  type ClientEdit,
} from "./repository";
export { hasWrongSpanishControl } from "./taxIdCheck";
export { clientTotals, type ClientTotals } from "./clientAccount";
