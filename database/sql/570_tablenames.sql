-- The tables and views a custom report may read, for the report designer's help:
-- name, what it holds and its key columns.
CREATE FUNCTION usp_gettablenames()
RETURNS TABLE (table_name text, description text, key_fields text)
LANGUAGE sql STABLE AS $$
    SELECT c.relname::text,
           CASE c.relname
               WHEN 'q_basic_rpts' THEN 'One row per resource with its incident, kind, leader and contractor'
               WHEN 'q_dataentry' THEN 'One row per resource as the table view shows it'
               WHEN 'q_all_persons' THEN 'One row per person'
               WHEN 'q_quals' THEN 'One row per additional qualification'
               WHEN 'resources' THEN 'Resources: single persons, crews, strike teams, equipment, aircraft'
               WHEN 'persons' THEN 'Persons of the resources'
               WHEN 'incidents' THEN 'Incidents'
               WHEN 'equipment' THEN 'Equipment of the resources'
               WHEN 'quals' THEN 'Additional qualifications'
               WHEN 'accountingcodes' THEN 'Accounting codes of the incidents'
               WHEN 'l_kind' THEN 'Kinds of resources'
               WHEN 'l_agency' THEN 'Agencies'
               WHEN 'l_status' THEN 'Status codes'
               ELSE CASE WHEN c.relkind = 'v' THEN 'View' ELSE 'Table' END
           END,
           coalesce((SELECT string_agg(a.attname::text, ', ' ORDER BY k.ord)
                     FROM pg_index i
                     CROSS JOIN LATERAL unnest(i.indkey) WITH ORDINALITY k(attnum, ord)
                     JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum
                     WHERE i.indrelid = c.oid AND i.indisprimary), '')
    FROM pg_class c
    JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'p')
      AND c.relname NOT IN ('nextnumber', 'version', 'quickstats_base')
    ORDER BY c.relkind = 'v' DESC, c.relname
$$;
