; Members: properties (also promoted constructor parameters), constants, enum cases.
(property_element name: (variable_name (name) @name)) @definition.field
(property_promotion_parameter name: (variable_name (name) @name)) @definition.field
(const_element (name) @name) @definition.constant
(enum_case name: (name) @name) @definition.constant
