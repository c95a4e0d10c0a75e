(class_specifier name: (type_identifier) @name body: (field_declaration_list)) @definition.class
(struct_specifier name: (type_identifier) @name body: (field_declaration_list)) @definition.class
(union_specifier name: (type_identifier) @name body: (field_declaration_list)) @definition.class
(enum_specifier name: (type_identifier) @name body: (enumerator_list)) @definition.enum
(function_definition declarator: (function_declarator declarator: (identifier) @name)) @definition.function
(function_definition
  declarator: (function_declarator declarator: (qualified_identifier name: (identifier) @name))) @definition.method
(function_definition declarator: (function_declarator declarator: (field_identifier) @name)) @definition.method
(field_declaration declarator: (function_declarator declarator: (field_identifier) @name)) @definition.method
;; A method that returns a pointer or a reference has its function declarator
;; inside that declarator (`char *name()`, `T &at(int i)`, `Node **slot()`):
;; around a field identifier it is always a method's.
(pointer_declarator declarator: (function_declarator declarator: (field_identifier) @name)) @definition.method
(reference_declarator (function_declarator declarator: (field_identifier) @name)) @definition.method
;; A function or method defined out of its class that returns a pointer or a
;; reference has its function declarator inside that declarator too. One
;; wildcard stands for both, and so two patterns do the work of six: each
;; pattern costs the query's compile some milliseconds.
(function_definition declarator: (_ (function_declarator declarator: (identifier) @name))) @definition.function
(function_definition
  declarator: (_ (function_declarator declarator: (qualified_identifier name: (identifier) @name)))) @definition.method
(field_declaration declarator: (field_identifier) @name) @definition.field
;; A field's name may stand inside its declarator: arrays (`a[3]`, `m[2][3]`),
;; pointers and references (`*p`, `**pp`, `&r`), arrays of pointers (`*v[4]`),
;; pointers to arrays (`(*p)[4]`), pointers to functions (`(*cb)(int)`) and
;; arrays of them (`(*handlers[4])(int)`), nested as deep as written. Only a
;; field's declarator names a field identifier, so the innermost of these
;; around it is enough; a function declarator right around the name declares
;; a method instead.
(array_declarator declarator: (field_identifier) @name) @definition.field
(pointer_declarator declarator: (field_identifier) @name) @definition.field
(reference_declarator (field_identifier) @name) @definition.field
(namespace_definition name: (namespace_identifier) @name) @definition.module
(alias_declaration name: (type_identifier) @name) @definition.type
(type_definition declarator: (type_identifier) @name) @definition.type
(preproc_def name: (identifier) @name) @definition.constant
(enumerator name: (identifier) @name) @definition.constant
;; A constant at file or namespace scope (`static const unsigned mask = 64;`);
;; one in a function's body is a local, which the scan leaves out.
(declaration (type_qualifier) declarator: (init_declarator declarator: (identifier) @name)) @definition.constant
