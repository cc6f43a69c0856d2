-- TALLIO Local — the overview's receivables read from one index (v7)
-- Applied once by the SQL service's migrations, inside one transaction.
--
-- What is owed and what came in are sums over the sent and the paid invoices. The index holds every
-- column those sums read, in the order they group by, so the overview walks only the entries of the
-- invoices it sums and never reads their rows, however many documents there are.
CREATE INDEX idx_documents_owed ON documents(type, status, currency_symbol, due_date, paid_date, total);
