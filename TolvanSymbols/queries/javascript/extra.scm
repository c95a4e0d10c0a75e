; Class fields and exported constants.
(field_definition property: (property_identifier) @name) @definition.field
(export_statement
  (lexical_declaration (variable_declarator name: (identifier) @name))) @definition.constant
