; Struct fields, interface methods and package constants.
(field_declaration name: (field_identifier) @name) @definition.field
(method_elem name: (field_identifier) @name) @definition.method
; A const_spec's "name" field holds the commas between its names too, and
; the query engine gives up on a field at its first node that does not
; match, so a pattern on the field would find only the first name of
; const a, b. Its names are its only identifier children.
(const_spec (identifier) @name) @definition.constant
