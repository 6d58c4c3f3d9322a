#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/PropertyField.h"

// Registers the text of an "$E(...)" macro as a computed column and names that column.
using ZExpressionRegistrar = std::function<std::wstring(const std::wstring& expression)>;

// Splits a text into literal runs and macros: keywords "$(word)", fields "$F(name)",
// parameters "$P(name)" or "$P(name = default)" and expressions "$E(expression)", which
// become field items of the column that carries them. A macro that is not understood
// vanishes from the text; one without its closing parenthesis takes the rest with it.
std::vector<ZPropertyField> ParseMacroText(const std::wstring& text, const ZExpressionRegistrar& addExpression);
