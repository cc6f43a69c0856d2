export { ClientsScreen } from "./ClientsScreen";
export { countClients, deleteClient, listClients, saveClient } from "./repository";
