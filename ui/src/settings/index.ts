export { FloatingNotice } from "./FloatingNotice";
export { hasRestoreNote } from "./backups/restoreNote";
