; A Zig type is a constant holding a container; its name is the constant's.
(function_declaration name: (identifier) @name) @definition.function
(variable_declaration (identifier) @name (struct_declaration)) @definition.class
(variable_declaration (identifier) @name (union_declaration)) @definition.class
(variable_declaration (identifier) @name (opaque_declaration)) @definition.class
(variable_declaration (identifier) @name (enum_declaration)) @definition.enum
(container_field name: (identifier) @name) @definition.field
