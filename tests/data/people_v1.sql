-- A list as version 1 of the schema wrote it: the table, its index and two people.
CREATE TABLE person ( id INTEGER PRIMARY KEY, name TEXT NOT NULL CHECK (length(trim(name)) > 0), kana TEXT NOT NULL DEFAULT '', birth_date TEXT NOT NULL CHECK (birth_date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'), birth_time TEXT CHECK (birth_time IS NULL OR birth_time GLOB '[0-9][0-9]:[0-9][0-9]'), sex TEXT CHECK (sex IS NULL OR sex IN ('m', 'f')), birthplace TEXT NOT NULL DEFAULT '', longitude REAL CHECK (longitude IS NULL OR longitude BETWEEN -180 AND 180), note TEXT NOT NULL DEFAULT '', last_opened TEXT);
CREATE INDEX person_order ON person (kana, name, birthplace, birth_date);
INSERT INTO person VALUES (7, '山田 花子', 'やまだ はなこ', '1984-05-12', '23:30', 'f', '大阪府', 135.52, 'line one
"quoted", with comma', '2026-01-02T03:04:05Z');
INSERT INTO person VALUES (9, '佐藤 一郎', 'さとう いちろう', '1970-01-01', NULL, NULL, '', NULL, '', NULL);
PRAGMA user_version = 1;
