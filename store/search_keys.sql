-- TALLIO Local — search keys: a document's number and a client's name as searches compare them (v6)
-- Applied once by the SQL service's migrations, after version 5, inside one transaction.
--
-- A key is fold_text of its text (case folded, accents dropped), stored beside it, so a search reads
-- folded text instead of folding every number and every client name again on each keystroke. Triggers
-- keep each key equal to fold_text of its text on every insert and on every change of the text or of
-- the key itself, whichever connection writes; every connection the program opens registers
-- fold_text (store/connection.cpp). The guard leaves a key that is already right alone, so saving a
-- document whose number did not change writes nothing more.
ALTER TABLE documents ADD COLUMN number_key TEXT;
ALTER TABLE clients ADD COLUMN name_key TEXT;
UPDATE documents SET number_key = fold_text(number);
UPDATE clients SET name_key = fold_text(name);

CREATE TRIGGER documents_number_key_insert AFTER INSERT ON documents
WHEN NEW.number_key IS NOT fold_text(NEW.number)
BEGIN
    UPDATE documents SET number_key = fold_text(NEW.number) WHERE id = NEW.id;
END;

CREATE TRIGGER documents_number_key_update AFTER UPDATE OF number, number_key ON documents
WHEN NEW.number_key IS NOT fold_text(NEW.number)
BEGIN
    UPDATE documents SET number_key = fold_text(NEW.number) WHERE id = NEW.id;
END;

CREATE TRIGGER clients_name_key_insert AFTER INSERT ON clients
WHEN NEW.name_key IS NOT fold_text(NEW.name)
BEGIN
    UPDATE clients SET name_key = fold_text(NEW.name) WHERE id = NEW.id;
END;

CREATE TRIGGER clients_name_key_update AFTER UPDATE OF name, name_key ON clients
WHEN NEW.name_key IS NOT fold_text(NEW.name)
BEGIN
    UPDATE clients SET name_key = fold_text(NEW.name) WHERE id = NEW.id;
END;

-- A search's count reads only this index: every number's key with its document's client.
CREATE INDEX idx_documents_number_key ON documents(number_key, client_id);
-- The clients whose name holds the search text, read from the keys alone.
CREATE INDEX idx_clients_name_key ON clients(name_key);
