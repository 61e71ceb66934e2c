/*
 * Defines the Fields() tables of the reload records, pairing each listed member with a rule for
 * when it counts as present. Optional members stand under WHEN_SET, except tplScriptTrigger, which
 * is optional yet stands under ALWAYS. TPLScriptTrigger takes in the fields of ScriptConfig, so a
 * change to that table reaches it too.
 */
#include "src/apis/apps/v1beta1/reload.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1beta1 {

FIELDS(ScriptConfig, ALWAYS(scriptConfigMapRef), NOT_EMPTY(namespace_))

FIELDS(ToolConfig, NOT_EMPTY(name), WHEN_SET(asContainerImage), NOT_EMPTY(image), NOT_EMPTY(command))

FIELDS(ToolsSetup, ALWAYS(mountPoint), NOT_EMPTY(toolConfigs))

FIELDS(UnixSignalTrigger, ALWAYS(signal), ALWAYS(processName))

FIELDS(ShellTrigger, ALWAYS(command), WHEN_SET(sync), WHEN_SET(batchReload),
       NOT_EMPTY(batchParamsFormatterTemplate), WHEN_SET(toolsSetup), WHEN_SET(scriptConfig))

FIELDS(TPLScriptTrigger, INLINE_BASE(ScriptConfig), WHEN_SET(sync))

FIELDS(AutoTrigger, NOT_EMPTY(processName))

FIELDS(ReloadAction, WHEN_SET(unixSignalTrigger), WHEN_SET(shellTrigger), ALWAYS(tplScriptTrigger),
       WHEN_SET(autoTrigger), WHEN_SET(targetPodSelector))

FIELDS(DownwardAPIChangeTriggeredAction, ALWAYS(name), ALWAYS(mountPoint), ALWAYS(items), NOT_EMPTY(command),
       WHEN_SET(scriptConfig))

}  // namespace quarx::apps::v1beta1
