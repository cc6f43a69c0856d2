export {
  startApp,
  appTest,
  launchApp,
  killLaunched,
  runAppDirectly,
  saveScreenshot,
  binaryPath,
  repoDir,
} from "./app.mjs";
export {
  invokeInPage,
  selectInPage,
  sqlInPage,
  fetchInPage,
  loadImageInPage,
  assetUrl,
} from "./page.mjs";
export { answerSaveDialog, answerOpenDialog, cancelDialog, findDialog } from "./dialogs.mjs";
export { virtualDisplay } from "./display.mjs";
export { restartTest } from "./restart.mjs";
export { makeDirs, removeDirs, folderEnv, APP_ID } from "./dirs.mjs";
export { PNG_2X2, JPEG_2X2 } from "./fixtures.mjs";
export { openSection, sidebarLabels } from "./shell.mjs";
export {
  storeInvoice,
  openPreview,
  previewSteps,
  click,
  clickDrawn,
  byText,
} from "./documents.mjs";
export { xdotool, clickInWindow, pressInMainWindow } from "./xdotool.mjs";
export { pageSizes, isA4Portrait, pdfsUnder, firstPageGrey } from "./pdf.mjs";
export { axeViolations } from "./axe.mjs";
export { settledWindow } from "./window_pixels.mjs";
