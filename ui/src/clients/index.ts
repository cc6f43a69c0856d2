export { countClients, deleteClient, getClient, listClients, saveClient } from "./repository";
