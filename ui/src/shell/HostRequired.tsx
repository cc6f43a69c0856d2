import type { ReactNode } from "react";

function Code({ children }: { children: ReactNode }) {
  return <code className="rounded-sm bg-gray-100 px-1.5 py-0.5 text-xs">{children}</code>;
}

/** Shown when the page is opened outside the desktop window. Fixed texts, not localised. */
export function HostRequired() {
  return (
    <div className="flex min-h-screen items-center justify-center bg-gray-50 px-6">
      <div className="w-full max-w-lg rounded-xl border border-gray-200 bg-white p-8 shadow-sm">
        <p className="text-xs font-medium tracking-wide text-gray-400 uppercase">TALLIO Local</p>
        <h1 className="mt-2 text-xl font-semibold tracking-tight text-gray-900">
          Откройте окно приложения, не браузер
        </h1>
        <p className="mt-3 text-sm leading-relaxed text-gray-600">
          Адрес <Code>{window.location.origin}</Code> в браузере — это только сервер разработки.
          SQLite и файловые диалоги работают только внутри настольного окна программы{" "}
          <strong>TALLIO Local</strong>, которое открывает команда <Code>make run</Code>.
        </p>
        <ol className="mt-5 list-decimal space-y-2 pl-5 text-sm text-gray-600">
          <li>Найдите окно «TALLIO Local» в Dock / Mission Control</li>
          <li>Работайте там: Dashboard, Clientes, Documentos, Configuración</li>
          <li>Эту вкладку браузера можно закрыть</li>
        </ol>
      </div>
    </div>
  );
}
