; Members of classes, interfaces and enums, and exported constants.
(public_field_definition name: (property_identifier) @name) @definition.field
(property_signature name: (property_identifier) @name) @definition.property
(enum_body (property_identifier) @name) @definition.constant
(enum_assignment name: (property_identifier) @name) @definition.constant
(export_statement
  (lexical_declaration (variable_declarator name: (identifier) @name))) @definition.constant
