-- TALLIO Local — clients that are public administrations
-- Applied once by the SQL service's migrations, inside one transaction.
--
-- A client is a Spanish public administration when it has a row here: the three units of the
-- administration's DIR3 directory that an electronic invoice to it names (Facturae, through FACe):
-- the accounting office ("Oficina contable"), the managing body ("Órgano gestor") and the processing
-- unit ("Unidad tramitadora"). A DIR3 code is nine upper-case letters or digits, starting with a letter.
CREATE TABLE client_public_administration (
    client_id         INTEGER PRIMARY KEY REFERENCES clients(id) ON DELETE CASCADE,
    accounting_office TEXT    NOT NULL CHECK (length(accounting_office) = 9 AND accounting_office GLOB '[A-Z]*'
                                              AND accounting_office NOT GLOB '*[^A-Z0-9]*'),
    managing_body     TEXT    NOT NULL CHECK (length(managing_body) = 9 AND managing_body GLOB '[A-Z]*'
                                              AND managing_body NOT GLOB '*[^A-Z0-9]*'),
    processing_unit   TEXT    NOT NULL CHECK (length(processing_unit) = 9 AND processing_unit GLOB '[A-Z]*'
                                              AND processing_unit NOT GLOB '*[^A-Z0-9]*')
);
