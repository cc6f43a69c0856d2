export {
  clientChoices,
  countClients,
  deleteClient,
  forgetClientChoices,
  getClient,
  listClients,
  saveClient,
} from "./repository";
