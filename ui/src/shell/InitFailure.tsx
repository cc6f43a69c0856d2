/** Start-up failed: the message exactly as received. Fixed texts, not localised. */
export function InitFailure({ message }: { message: string }) {
  return (
    <div className="flex min-h-screen items-center justify-center bg-gray-50 px-6">
      <div className="w-full max-w-lg rounded-lg border border-red-200 bg-white p-8 shadow-sm">
        <h1 className="text-lg font-semibold text-gray-900">Init failed</h1>
        <pre className="mt-3 overflow-auto rounded-lg bg-gray-50 p-3 text-xs text-red-700">
          {message}
        </pre>
        <p className="mt-4 text-sm text-gray-500">
          Ошибка произошла внутри окна настольного приложения. Перезапустите программу командой{" "}
          <code className="rounded-sm bg-gray-100 px-1.5 py-0.5 text-xs">make run</code>.
        </p>
      </div>
    </div>
  );
}
