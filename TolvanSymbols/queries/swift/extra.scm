; Properties and enum cases.
(property_declaration name: (pattern (simple_identifier) @name)) @definition.property
(enum_entry name: (simple_identifier) @name) @definition.constant
