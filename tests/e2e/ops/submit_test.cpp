#include "tests/e2e/ops/fixture.h"

namespace quarx {
namespace {

class SubmitOps : public OpsTest {
 protected:
  SubmitOps() {
    server.SetVersion("v1.29.3-eks-adc7111");
    AddPod("c1-mysql-0", "c1", "mysql", "leader");
    AddPod("c1-mysql-1", "c1", "mysql", "follower");
    AddPod("c1-mysql-2", "c1", "mysql", "");
    AddPod("c1-proxy-0", "c1", "proxy", "");
    AddPod("c1-shard-x-0", "c1", "shard-x", "leader", "apps.dorvane.io/sharding-name: shard");
    AddPod("c1-shard-x-1", "c1", "shard-x", "follower", "apps.dorvane.io/sharding-name: shard");
    AddPod("solo-redis-0", "solo", "redis", "primary");
    AddPod("c2-mysql-1", "c2", "mysql", "follower");
    AddBackup("b1", "app.kubernetes.io/instance: c1");
  }

  void AddPod(std::string_view name, std::string_view cluster, std::string_view component,
              std::string_view role, std::string_view labels = "") {
    Apply(fmt::format(
        "{{apiVersion: v1, kind: Pod, metadata: {{name: {}, labels: {{app.kubernetes.io/instance: {}, "
        "apps.dorvane.io/component-name: {}, dorvane.io/role: '{}', {}}}}}}}",
        name, cluster, component, role, labels));
  }

  void AddBackup(std::string_view name, std::string_view labels) {
    Apply(
        fmt::format("{{apiVersion: dataprotection.dorvane.io/v1alpha1, kind: Backup, metadata: {{name: {}, "
                    "labels: {{{}}}}}}}",
                    name, labels));
  }

  // Of one of c1's claim templates.
  void AddClaim(std::string_view name, std::string_view labels, std::string_view requested,
                std::string_view capacity, std::string_view vct = "data") {
    Apply(fmt::format(
        "{{apiVersion: v1, kind: PersistentVolumeClaim, metadata: {{name: {}, labels: "
        "{{app.kubernetes.io/instance: c1, apps.dorvane.io/vct-name: {}, {}}}}}, "
        "spec: {{resources: {{requests: {{storage: {}}}}}}}, status: {{capacity: {{storage: {}}}}}}}",
        name, vct, labels, requested, capacity));
  }
};

TEST_F(SubmitOps, SendsExactlyTheRequestOfEachOperation) {
  const Case cases[] = {
      {"stop c1", "type: Stop, stop: []"},
      {"stop c1 --components=mysql,shard",
       "type: Stop, stop: [{componentName: mysql}, {componentName: shard}]"},
      {"start c1 --components=proxy", "type: Start, start: [{componentName: proxy}]"},
      {"restart c1",
       "type: Restart, restart: [{componentName: mysql}, {componentName: proxy}, {componentName: shard}]"},
      {"upgrade c1 --components=shard --service-version=8.0.30",
       "type: Upgrade, upgrade: {components: [{componentName: shard, serviceVersion: 8.0.30}]}"},
      {"upgrade c1 --components=mysql --component-def=mysql-8 --service-version=",
       "type: Upgrade, upgrade: {components: [{componentName: mysql, componentDefinitionName: mysql-8, "
       "serviceVersion: ''}]}"},
      {"vscale c1 --components=mysql --cpu=500m",
       "type: VerticalScaling, verticalScaling: [{componentName: mysql, requests: {cpu: 500m}, "
       "limits: {cpu: 500m}, instances: []}]"},
      {"vscale c1 --components=mysql --cpu=1 --memory=1.5Gi --instance-tpl=big",
       "type: VerticalScaling, verticalScaling: [{componentName: mysql, requests: {}, limits: {}, instances: "
       "[{name: big, requests: {cpu: '1', memory: 1.5Gi}, limits: {cpu: '1', memory: 1.5Gi}}]}]"},
      {"scale-out c1 --components=mysql --online-instances=c1-mysql-5",
       "type: HorizontalScaling, horizontalScaling: [{componentName: mysql, scaleOut: "
       "{offlineInstancesToOnline: [c1-mysql-5]}}]"},
      {"scale-in c1 --components=mysql --replicas=2 --offline-instances=c1-mysql-1",
       "type: HorizontalScaling, horizontalScaling: [{componentName: mysql, scaleIn: {replicaChanges: 2, "
       "onlineInstancesToOffline: [c1-mysql-1]}}]"},
      {"volume-expand c1 --components=mysql -t data,log --storage=10Gi",
       "type: VolumeExpansion, volumeExpansion: [{componentName: mysql, volumeClaimTemplates: "
       "[{name: data, storage: 10Gi}, {name: log, storage: 10Gi}]}]"},
      {"expose c1 --components=mysql --enable=TRUE --type=intranet --sub-type=NodePort "
       "--role-selector=leader",
       "type: Expose, expose: [{componentName: mysql, switch: Enable, services: [{name: intranet, "
       "serviceType: NodePort, roleSelector: leader, annotations: "
       "{service.beta.kubernetes.io/aws-load-balancer-type: nlb, "
       "service.beta.kubernetes.io/aws-load-balancer-internal: 'true'}}]}]"},
      {"promote c1 --candidate=c1-mysql-1",
       "type: Switchover, switchover: [{componentObjectName: c1-mysql, instanceName: c1-mysql-0, "
       "candidateName: c1-mysql-1}]"},
      {"promote c1 --candidate=c1-shard-x-0 --instance=c1-shard-x-1",
       "type: Switchover, switchover: [{componentObjectName: c1-shard-x, instanceName: c1-shard-x-1, "
       "candidateName: c1-shard-x-0}]"},
      {"rebuild-instance c1 --instances=c1-mysql-1,c1-mysql-2 --node=c1-mysql-2=n1,c1-mysql-2=n2,other=n3",
       "type: RebuildInstance, rebuildFrom: [{componentName: mysql, inPlace: false, instances: "
       "[{name: c1-mysql-1}, {name: c1-mysql-2, targetNodeName: n2}]}]"},
      {"rebuild-instance c1 --instances=c1-shard-x-1 --in-place --backup=b1 --source-backup-target=t1 "
       "--restore-env=A=1,B=2 --restore-env=C=",
       "type: RebuildInstance, rebuildFrom: [{componentName: shard, inPlace: true, backupName: b1, "
       "sourceBackupTargetName: t1, instances: [{name: c1-shard-x-1}], "
       "restoreEnv: [{name: A, value: '1'}, {name: B, value: '2'}, {name: C}]}]"},
  };
  for (const auto& [command, block] : cases) {
    SCOPED_TRACE(command);
    const Value spec =
        data::ParseYaml("{clusterName: c1, ttlSecondsAfterSucceed: 0, force: false, " + block + "}");
    Value expected = data::ParseYaml(R"(
      apiVersion: operations.dorvane.io/v1alpha1
      kind: OpsRequest
      metadata:
        namespace: default
        labels: {app.kubernetes.io/instance: c1, app.kubernetes.io/managed-by: dorvane})");
    data::Set(expected, {"metadata", "generateName"},
              Value("c1-" + ToLower(data::GetString(spec, {"type"})) + "-"));
    data::Set(expected, {"spec"}, spec);
    // start never asks, and has no such flag.
    EXPECT_EQ(Submitted(command + (command.starts_with("start") ? "" : " --auto-approve")), expected);
  }
}

TEST_F(SubmitOps, TakesTheCommonFlags) {
  EXPECT_THAT(Submitted("stop c1 --auto-approve --name=pause --force --ttlSecondsAfterSucceed=30"),
              Holds("{metadata: {name: pause, generateName: null}, "
                    "spec: {force: true, ttlSecondsAfterSucceed: 30}}"));
  EXPECT_THAT(Cluster("stop c1 --auto-approve --name=pause"), Fails("already exists"));
}

TEST_F(SubmitOps, ExposesTheOnlyComponentToTheInternetByDefault) {
  server.SetVersion("v1.29.3-gke.100");
  EXPECT_THAT(Submitted("expose solo --enable=false --sub-type=NodePort --auto-approve"), Holds(R"(
    spec:
      expose:
        - componentName: redis
          switch: Disable
          services: [{name: internet, serviceType: LoadBalancer, roleSelector: "", annotations: null}])"));
}

TEST_F(SubmitOps, NamesAFollowUpCommandThatWorks) {
  Apply("{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {name: c3, namespace: demo}}");
  const Case cases[] = {
      {"restart c1 --auto-approve",
       "quarx cluster restart c1 --components=mysql,proxy,shard --namespace=default"},
      {"start c3 -n demo", "quarx cluster start c3 --namespace=demo"},
  };
  for (const auto& [command, shown] : cases) {
    SCOPED_TRACE(command);
    const ProgramResult result = Cluster(command);
    const Value request = Only("opsrequests");
    const std::string name = data::GetString(request, {"metadata", "name"});
    const std::string namespace_ = data::GetString(request, {"metadata", "namespace"});
    const std::string follow_up = fmt::format("describe-ops {} -n {}", name, namespace_);
    EXPECT_EQ(result.out, fmt::format("OpsRequest {} created successfully, you can view the progress:\n"
                                      "\tquarx cluster {}\n",
                                      name, follow_up));
    EXPECT_THAT(Cluster(follow_up), Succeeds(shown));
    server.Remove("opsrequests", name, namespace_);
  }
}

TEST_F(SubmitOps, ADryRunNeitherAsksNorCreates) {
  EXPECT_THAT(data::ParseYaml(Cluster("restart solo --dry-run").out),
              Holds("{metadata: {generateName: solo-restart-, name: null}}"));
  EXPECT_THAT(server.Requests({.verb = "create"}), IsEmpty());

  const Value answered = data::ParseJson(Cluster("restart solo --dry-run=server -o json").out);
  EXPECT_THAT(data::GetString(answered, {"metadata", "name"}), StartsWith("solo-restart-"));
  EXPECT_THAT(Names("opsrequests"), IsEmpty());
}

TEST_F(SubmitOps, CreatesOnlyOnceTheClusterNameIsTyped) {
  EXPECT_THAT(Cluster("stop c1", "solo\n"), Fails());
  EXPECT_THAT(Cluster("stop c1 --dry-run="), Fails());
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(Cluster("stop c1 --dry-run=", "c1\n"), Succeeds("created successfully"));
}

TEST_F(SubmitOps, RefusesBadComponentOperations) {
  ExpectRefused({
      {"restart", "error: cluster name should be specified, using --help."},
      {"start nope", "\"nope\" not found"},
      {"start c1 --dry-run=maybe", "invalid dry-run value (maybe)"},
      {"start c1 --components=part", "can not found the component \"part\" in cluster \"c1\""},
      {"upgrade solo --service-version=7", "missing components, please specify the \"--components\" flag"},
      {"upgrade c1 --components=mysql", "missing component-def or service-version"},
      {"upgrade c1 --components=mysql,shard --service-version=8.0.33 --component-def=mysql-8",
       "no any changes of the componentDef and serviceVersion for component \"shard\""},
      {"vscale solo --cpu=1", "required flag(s) \"components\" not set"},
      {"vscale c1 --components=mysql", "cpu or memory must be specified"},
      {"vscale c1 --components=mysql --cpu=1 --memory=lots", "cannot parse 'lots', "},
      {"vscale c1 --components=mysql,proxy --cpu=1 --instance-tpl=big",
       "can not found the instance template \"big\" in the component \"proxy\""},
      {"scale-out c1 --components=mysql", "at least one of --replicas or --online-instances is required"},
      {"scale-in c1 --components=mysql", "at least one of --replicas or --offline-instances is required"},
      {"scale-out c1 --components=mysql --online-instances=c1-mysql-1",
       "pod \"c1-mysql-1\" not in the offlineInstances of the component \"mysql\""},
      {"volume-expand c1 --components=mysql -t '' --storage=1Gi", "missing volume-claim-templates"},
      {"volume-expand c1 --components=mysql -t data --storage=", "missing storage"},
      {"volume-expand c1 --components=mysql -t data --storage=big", "cannot parse 'big', "},
  });
}

// A value that the request cannot take is refused before the name of the cluster is asked for again, with
// the name of its flag.
TEST_F(SubmitOps, RefusesWhatTheRequestCannotTakeBeforeTheConfirmation) {
  const Case cases[] = {
      {"scale-out c1 --components=mysql --replicas=abc",
       R"(invalid argument "abc" for "--replicas" flag: strconv.Atoi: parsing "abc": invalid syntax)"},
      {"scale-in c1 --components=mysql --replicas=0x2",
       R"(invalid argument "0x2" for "--replicas" flag: strconv.Atoi: parsing "0x2": invalid syntax)"},
      {"scale-in c1 --components=mysql --replicas=' 2'", R"(parsing " 2": invalid syntax)"},
      {"scale-out c1 --components=mysql --replicas=1.5", R"(parsing "1.5": invalid syntax)"},
      {"scale-out c1 --components=mysql --replicas=9223372036854775808",
       R"(parsing "9223372036854775808": value out of range)"},
      {"scale-out c1 --components=mysql --replicas=-0", "--replicas must be greater than 0, not -0"},
      {"vscale c1 --components=mysql --cpu=abc", "cannot parse 'abc', "},
      {"volume-expand c1 --components=mysql -t data --storage=big", "cannot parse 'big', "},
      {"expose c1 --components=mysql --enable=yes --type=intranet", "invalid value for enable flag: yes"},
      {"restart c1 --ttlSecondsAfterSucceed=ten",
       R"(invalid argument "ten" for "--ttlSecondsAfterSucceed" flag)"},
      // The request's fields of whole numbers have 32 bits.
      {"scale-out c1 --components=mysql --replicas=3000000000",
       R"(invalid argument "3000000000" for "--replicas" flag: strconv.ParseInt: parsing "3000000000": )"
       "value out of range"},
      {"scale-in c1 --components=mysql --replicas=-2147483649",
       R"(parsing "-2147483649": value out of range)"},
      {"stop c1 --ttlSecondsAfterSucceed=2147483648",
       "--ttlSecondsAfterSucceed must not be greater than 2147483647, not 2147483648"},
      // The name of the request is checked as the API server checks it.
      {"restart c1 --name=Bad_Name",
       R"(invalid value "Bad_Name" for "--name": a lowercase RFC 1123 subdomain must consist of lower case )"},
      {"vscale c1 --components=mysql --cpu=1 --name=" + std::string(254, 'a'),
       R"(for "--name": must be no more than 253 characters)"},
  };
  server.ClearRequests();
  for (const auto& [command, message] : cases) {
    const ProgramResult result = Cluster(command, "c1\n");
    EXPECT_THAT(result, Fails(message)) << command;
    EXPECT_THAT(result.out + result.err, Not(HasSubstr("Please type"))) << command;
  }
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(Submitted("scale-out c1 --components=mysql --replicas=+02 --auto-approve"),
              Holds("spec: {horizontalScaling: [{scaleOut: {replicaChanges: 2}}]}"));
  EXPECT_THAT(Submitted("scale-out c1 --components=mysql --replicas=2147483647 --auto-approve --name=a.b-1"),
              Holds("{metadata: {name: a.b-1}, spec: {horizontalScaling: [{scaleOut: {replicaChanges: "
                    "2147483647}}]}}"));
}

TEST_F(SubmitOps, RefusesNumbersThatCannotBeMeant) {
  ExpectRefused({
      {"scale-in c1 --components=mysql --replicas=-1", "--replicas must be greater than 0, not -1"},
      {"scale-out c1 --components=mysql --replicas=0", "--replicas must be greater than 0, not 0"},
      {"scale-in c1 --components=mysql --replicas=4",
       "--replicas must not exceed the 3 replicas of the component \"mysql\", not 4"},
      {"scale-in c1 --components=shard --replicas=3",
       "--replicas must not exceed the 2 replicas of the component \"shard\", not 3"},
      {"vscale c1 --components=mysql --cpu=-1", "--cpu must be greater than 0, not -1"},
      {"vscale c1 --components=mysql --cpu=1 --memory=0", "--memory must be greater than 0, not 0"},
      {"volume-expand c1 --components=mysql -t data --storage=0", "--storage must be greater than 0, not 0"},
      {"volume-expand c1 --components=mysql -t data --storage=-5Gi",
       "--storage must be greater than 0, not -5Gi"},
      {"stop c1 --ttlSecondsAfterSucceed=-5", "--ttlSecondsAfterSucceed must not be negative, not -5"},
  });
  EXPECT_THAT(
      Submitted("scale-in c1 --components=mysql,shard --replicas=2 --auto-approve"),
      Holds("spec: {horizontalScaling: [{scaleIn: {replicaChanges: 2}}, {scaleIn: {replicaChanges: 2}}]}"));
}

TEST_F(SubmitOps, RefusesBadExposures) {
  ExpectRefused({
      {"expose c1 --enable=true", "there are multiple components in cluster"},
      {"expose c1 --enable=true --components=mysql,proxy", "only one component can be exposed at a time"},
      {"expose c1 --enable=true --components=shard", "component shard not found"},
      {"expose solo --enable=true --type=moon", "unsupported expose type: moon on provider EKS"},
      {"expose solo --enable=true --sub-type=ClusterIP", "invalid expose subtype \"ClusterIP\""},
      {"expose solo --enable=Yes", "invalid value for enable flag: Yes"},
  });
}

TEST_F(SubmitOps, RefusesBadPromotions) {
  ExpectRefused({
      {"promote c1 --candidate=", "--candidate is required"},
      {"promote c1 --candidate=nope", "error: instance nope not found, please check the validity"},
      {"promote c1 --candidate=c1-mysql-1 --instance=c1-proxy-0", "instance c1-proxy-0 not found"},
      {"promote c1 --candidate=c1-proxy-0", "define the switchover action in the componentDef \"proxy-2\""},
      {"promote solo --candidate=solo-redis-0", "component has no roles definition"},
      {"promote c1 --candidate=c1-mysql-1 --instance=c1-mysql-2", "has no role is serviceable and writable"},
      {"promote c1 --candidate=c1-mysql-2", "because it had a invalid role label"},
      {"promote c1 --candidate=c1-mysql-0", "it is already the targetRole leader instance"},
      {"promote c1 --candidate=c2-mysql-1", "instanceName c2-mysql-1 does not belong to the current cluster"},
      {"promote c1 --candidate=solo-redis-0",
       "instanceName solo-redis-0 does not belong to the current cluster"},
  });
}

TEST_F(SubmitOps, RefusesBadRebuilds) {
  ExpectRefused({
      {"rebuild-instance c1", "instances can not be empty"},
      {"rebuild-instance c1 --instances=nope", "pods \"nope\" not found"},
      {"rebuild-instance c1 --instances=c2-mysql-1",
       "the instance \"c2-mysql-1\" not belongs the cluster \"c1\""},
      {"rebuild-instance c1 --instances=c1-shard-x-0", "only supports to rebuild instance in place"},
      {"rebuild-instance c1 --instances=c1-mysql-0,c1-proxy-0", "do not belong to the same component"},
      {"rebuild-instance c1 --instances=c1-mysql-0 --restore-env=A=1=2", "unknown format for env: A=1=2"},
      {"rebuild-instance c1 --instances=c1-mysql-0 --node=n1", "unknown format for node: n1"},
  });
}

TEST_F(SubmitOps, RefusesTheObjectsOfAnotherCluster) {
  AddBackup("c2-backup", "app.kubernetes.io/instance: c2");
  AddBackup("unlabelled", "");
  // Of an earlier cluster that had the same name.
  AddBackup("earlier", "app.kubernetes.io/instance: c1, dataprotection.dorvane.io/cluster-uid: gone");
  const std::string rebuild = "rebuild-instance c1 --instances=c1-mysql-1 --in-place --backup=";
  ExpectRefused({
      {rebuild + "c2-backup", "the backup \"c2-backup\" does not belong to the cluster \"c1\""},
      {rebuild + "unlabelled", "the backup \"unlabelled\" does not belong to the cluster \"c1\""},
      {rebuild + "earlier", "the backup \"earlier\" does not belong to the cluster \"c1\""},
      {rebuild + "nosuch", "backups.dataprotection.dorvane.io \"nosuch\" not found"},
      {"scale-in c1 --components=mysql --offline-instances=c2-mysql-1",
       "pod \"c2-mysql-1\" does not belong to the component \"mysql\" of the cluster \"c1\""},
      {"scale-in c1 --components=mysql --offline-instances=c1-mysql-1,c1-proxy-0",
       "pod \"c1-proxy-0\" does not belong to the component \"mysql\" of the cluster \"c1\""},
      {"scale-in c1 --components=mysql,proxy --offline-instances=c1-mysql-1",
       "pod \"c1-mysql-1\" does not belong to the component \"proxy\" of the cluster \"c1\""},
      {"scale-in c1 --components=shard --offline-instances=c1-shard-x-0,c1-mysql-1",
       "pod \"c1-mysql-1\" does not belong to the component \"shard\" of the cluster \"c1\""},
      {"scale-in c1 --components=mysql --offline-instances=nosuch", "pods \"nosuch\" not found"},
  });
  Submitted(rebuild + "b1 --auto-approve");
  Submitted("scale-in c1 --components=shard --offline-instances=c1-shard-x-0 --auto-approve");
}

TEST_F(SubmitOps, RefusesToShrinkAVolumeEvenAfterOnesWithoutClaims) {
  AddClaim("a", "apps.dorvane.io/sharding-name: shard, apps.dorvane.io/instance-template: big", "1Gi", "1Gi");
  AddClaim("b", "apps.dorvane.io/sharding-name: shard", "10Gi", "10Gi");
  ExpectRefused({{"volume-expand c1 --components=mysql,shard -t log,data --storage=5Gi --auto-approve",
                  "volumeClaimTemplate \"data\" can not less than status.capacity.storage \"10Gi\" \n"}});
  Submitted("volume-expand c1 --components=mysql,shard -t log,data --storage=10Gi --auto-approve");
}

TEST_F(SubmitOps, ChecksEveryClaimAndWhatTheClusterAsks) {
  AddClaim("data-c1-mysql-0", "apps.dorvane.io/component-name: mysql", "5Gi", "5Gi");
  AddClaim("data-c1-mysql-1", "apps.dorvane.io/component-name: mysql", "20Gi", "20Gi");
  AddClaim("log-c1-shard-x-0", "apps.dorvane.io/sharding-name: shard", "20Gi", "5Gi", "log");
  AddClaim("data-c1-shard-x-0", "apps.dorvane.io/sharding-name: shard", "10Gi", "10Gi");
  const std::string expand = "volume-expand c1 --auto-approve ";
  ExpectRefused({
      {expand + "--components=mysql -t data --storage=15Gi",
       "volumeClaimTemplate \"data\" can not less than status.capacity.storage \"20Gi\" "},
      // The first template is in recovery, which does not spare the second.
      {expand + "--components=shard -t log,data --storage=6Gi",
       "volumeClaimTemplate \"data\" can not less than status.capacity.storage \"10Gi\" "},
      // No claim is made yet.
      {expand + "--components=proxy -t data --storage=10Gi",
       "requested storage size of volumeClaimTemplate \"data\" can not less than "
       "spec.resources.requests.storage \"20Gi\" of the component \"proxy\""},
      {expand + "--components=mysql,proxy -t nosuch --storage=30Gi",
       "can not found the volumeClaimTemplate \"nosuch\" in the component \"mysql\""},
      {expand + "--components=mysql,proxy -t log --storage=30Gi",
       "can not found the volumeClaimTemplate \"log\" in the component \"proxy\""},
  });
  EXPECT_THAT(Submitted(expand + "--components=mysql,proxy -t data --storage=20Gi"),
              Holds("spec: {volumeExpansion: [{componentName: mysql}, {componentName: proxy}]}"));

  // The claim in recovery is the second of its template. Undoing its expansion goes below what the cluster
  // asks, which that expansion has raised.
  AddClaim("data-c1-proxy-0", "apps.dorvane.io/component-name: proxy", "5Gi", "5Gi");
  AddClaim("data-c1-proxy-1", "apps.dorvane.io/component-name: proxy", "20Gi", "5Gi");
  server.ClearRequests();
  EXPECT_THAT(Cluster(expand + "--components=proxy -t data --storage=10Gi"), Fails());
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(Cluster(expand + "--components=proxy -t data --storage=10Gi", "c1\n"),
              Succeeds("Warning: this opsRequest is a recovery action"));
}

// A claim that is not bound yet has no capacity: nothing of it has failed to grow, and a size below what the
// cluster asks is a shrink, not a recovery.
TEST_F(SubmitOps, AClaimNotYetBoundIsNoFailedExpansion) {
  Apply(
      "{apiVersion: v1, kind: PersistentVolumeClaim, metadata: {name: data-c1-proxy-0, labels: {"
      "app.kubernetes.io/instance: c1, apps.dorvane.io/vct-name: data, "
      "apps.dorvane.io/component-name: proxy}}, spec: {resources: {requests: {storage: 20Gi}}}}");
  server.ClearRequests();
  const ProgramResult result = Cluster("volume-expand c1 --components=proxy -t data --storage=10Gi", "c1\n");
  EXPECT_THAT(result, Fails("can not less than spec.resources.requests.storage \"20Gi\""));
  EXPECT_THAT(result.out + result.err, Not(HasSubstr("recovery action")));
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(SubmitOps, AlwaysAsksBeforeUndoingAFailedExpansion) {
  AddClaim("a", "apps.dorvane.io/component-name: proxy", "20Gi", "5Gi");
  const std::string command =
      "volume-expand c1 --components=mysql,proxy -t data --storage=5Gi --auto-approve";
  EXPECT_THAT(Cluster(command), Fails());
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(Cluster(command, "c1\n"), Succeeds("Warning: this opsRequest is a recovery action"));
  EXPECT_THAT(Writes(), ElementsAre("create opsrequests c1-volumeexpansion-"));

  // A dry run prints the object alone, for programs to read.
  for (const std::string format : {"json", "yaml"}) {
    const ProgramResult shown =
        Cluster(fmt::format("volume-expand c1 --components=proxy -t data --storage=10Gi "
                            "--dry-run -o {}",
                            format));
    ASSERT_THAT(shown, Succeeds()) << format;
    EXPECT_THAT(shown.err, HasSubstr("Warning: this opsRequest is a recovery action")) << format;
    const Value request = format == "json" ? data::ParseJson(shown.out) : data::ParseYaml(shown.out);
    EXPECT_THAT(request, Holds("spec: {volumeExpansion: [{componentName: proxy, volumeClaimTemplates: "
                               "[{name: data, storage: 10Gi}]}]}"))
        << format;
  }
  EXPECT_THAT(Writes(), ElementsAre("create opsrequests c1-volumeexpansion-"));
}

TEST_F(SubmitOps, CompletesArgumentsAndFlags) {
  AddRequest("r1", "spec: {type: Stop}");
  const Case cases[] = {
      {"restart ''", "c1\nsolo\n"},
      {"stop c1 --components m", "mysql\n"},
      {"vscale c1 --instance-tpl ''", "big\n"},
      {"rebuild-instance solo --instances ''", "solo-redis-0\n"},
      {"expose c1 --type ''", "intranet\ninternet\n"},
      {"expose c1 --sub-type ''", "NodePort\nLoadBalancer\n"},
      {"expose c1 --enable ''", "true\nfalse\n"},
      {"cancel-ops ''", "r1\n"},
      {"delete-ops --name ''", "r1\n"},
  };
  for (const auto& [line, offered] : cases) {
    EXPECT_EQ(Quarx("__complete cluster " + line).out, offered + ":4\n") << line;
  }
}

}  // namespace
}  // namespace quarx
