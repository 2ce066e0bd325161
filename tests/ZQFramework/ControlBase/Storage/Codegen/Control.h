// The framework's control base class, declared by the stub header CodegenStub.h for the syntax check.
#pragma once
